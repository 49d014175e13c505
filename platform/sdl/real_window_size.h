#pragma once

#include <SDL.h>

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

}  // namespace tp
