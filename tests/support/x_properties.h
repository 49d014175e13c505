#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tp::e2e {

// What the X server knows of a window, as the desktop sees it.
struct SizeHints {
  int min_width = 0;
  int min_height = 0;
};
std::optional<SizeHints> size_hints(unsigned long window_id);

// The window's own size on the X server, beyond the screen's edge too.
struct XSize {
  unsigned width = 0;
  unsigned height = 0;
};
std::optional<XSize> window_size(unsigned long window_id);

// The window's icon as the desktop reads it (_NET_WM_ICON): its size and
// pixels, 0xAARRGGBB row by row. Nothing when the window has none.
struct XIcon {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;
};
std::optional<XIcon> window_icon(unsigned long window_id);

// Whether a window manager runs on the display (_NET_SUPPORTING_WM_CHECK).
bool window_manager_running();

// A plain window of another program, to take the focus away from the game.
class OtherWindow {
 public:
  OtherWindow();
  ~OtherWindow();
  OtherWindow(const OtherWindow&) = delete;
  OtherWindow& operator=(const OtherWindow&) = delete;
  bool opened() const { return window_ != 0; }
  std::string id() const { return std::to_string(window_); }

 private:
  void* display_ = nullptr;
  unsigned long window_ = 0;
};

}  // namespace tp::e2e
