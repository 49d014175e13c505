/*
 * Asks the X server for the window's size when SDL runs on X11, and otherwise, or if that query
 * fails, takes SDL's own size in pixels.
 */
#include "platform/sdl/real_window_size.h"

#include <SDL_syswm.h>

namespace tp {

WindowSize real_window_size(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(TP_WITH_X11)
  SDL_SysWMinfo info;
  // SDL checks this version before filling in info.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) {
      return WindowSize{attributes.width, attributes.height};
    }
  }
#endif
  WindowSize size;
  SDL_GetWindowSizeInPixels(window, &size.width, &size.height);
  return size;
}

}  // namespace tp
