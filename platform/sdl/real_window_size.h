#pragma once

#include <SDL.h>

#include <algorithm>

namespace tp {

struct WindowSize {
  int width = 0;
  int height = 0;
};

// The size the window really has on the display, in pixels. Without a window
// manager a switch to fullscreen leaves the window as it was, while SDL takes
// it for the whole screen; the display's own answer is the one to place the
// picture by.
WindowSize real_window_size(SDL_Window* window);

// The part of SDL's `width` x `height` that a window of `real` size shows; all
// of it when the real size is not known.
inline WindowSize shown_part(const WindowSize& real, int width, int height) {
  return WindowSize{std::min(width, real.width > 0 ? real.width : width),
                    std::min(height, real.height > 0 ? real.height : height)};
}

}  // namespace tp
