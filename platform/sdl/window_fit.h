#pragma once

#include <optional>

namespace tp {

// A window's size in the display's pixels.
struct WindowSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// The size a window may have in `room` (the screen's usable area at the
// start, the largest screen's whole area later): each side cut to the room,
// never below the smallest window, whatever the room.
WindowSize fitted_to(WindowSize wanted, WindowSize room);

// The usable area of the first screen (without panels and docks) and the
// whole area of the largest one; nullopt where SDL cannot tell. Needs SDL's
// video to be up.
std::optional<WindowSize> usable_screen_area();
std::optional<WindowSize> largest_screen();

}  // namespace tp
