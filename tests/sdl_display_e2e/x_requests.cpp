#include "x_requests.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace tp::e2e {

bool ask_to_show_missing_window() {
  // SDL numbers its windows from 1.
  for (Uint32 id = 1; id < 16; ++id) {
    SDL_Window* window = SDL_GetWindowFromID(id);
    if (!window) continue;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) continue;
    Display* display = info.info.x11.display;
    // A number of our own that no window was ever made with.
    XMapWindow(display, XAllocID(display));
    XFlush(display);
    return true;
  }
  return false;
}

void* current_error_handler() {
  const XErrorHandler current = XSetErrorHandler(nullptr);
  XSetErrorHandler(current);
  return reinterpret_cast<void*>(current);
}

}  // namespace tp::e2e
