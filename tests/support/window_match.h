#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/png_file.h"

namespace tp::e2e {

struct PixelMismatch {
  int x = 0;  // the game pixel, or for the bars around the picture the window pixel
  int y = 0;
  Rgb game{};
  Rgb window{};
  bool in_bars = false;
};

struct WindowMatch {
  std::vector<PixelMismatch> mismatches;
  bool sizes_usable = true;
  bool matches() const { return sizes_usable && mismatches.empty(); }
  // How many differ and the first few of them, for the failure's message.
  std::string summary(std::size_t first_few) const;
};

// Compares a grab of the window with the game's own picture. Each game pixel
// is read at the centre of the window pixels it covers, placed as the window
// places it, so a one-pixel difference in where a scaled pixel's edge falls
// never counts; the bars around the picture must be black.
WindowMatch match_window(const testing::RgbPicture& game, const testing::RgbPicture& window);

// The picture a headless run of `command` leaves in `picture_file`, checked
// to have stopped where its output says `stop`; `what` names that stop.
std::optional<testing::RgbPicture> picture_of_headless_run(const std::vector<std::string>& command,
                                                           const std::string& picture_file, const std::string& stop,
                                                           const std::string& what);

// A wait for the window to show a picture: the window grabbed with `import`
// into `grab_file` every `every`, until it matches or `limit` has passed.
struct WindowWait {
  std::string import;
  std::string window;
  std::string grab_file;
  std::chrono::milliseconds limit;
  std::chrono::milliseconds every;
};

struct WaitedWindow {
  // The last comparison, which tells what differed; nothing if no grab
  // could be read.
  std::optional<WindowMatch> match;
  double seconds = 0;  // from the start of the wait to the matching grab
  int width = 0;       // the matching grab's size
  int height = 0;
};

// Grabs the window until it shows `expected`, the time is up or the game has ended.
WaitedWindow wait_for_window(const WindowWait& wait, const testing::RgbPicture& expected, testing::ChildProcess& game);

}  // namespace tp::e2e
