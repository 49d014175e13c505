#include "x_requests.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace tp::e2e {
namespace {

// Far beyond the few hundred atoms a fresh server has.
constexpr Atom kMissingAtom = 0x7FFFFFF0;

Display* connection_of_sdl() {
  // SDL numbers its windows from 1.
  for (Uint32 id = 1; id < 16; ++id) {
    SDL_Window* window = SDL_GetWindowFromID(id);
    if (!window) continue;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) return info.info.x11.display;
  }
  return nullptr;
}

}  // namespace

bool make_wrong_request(WrongRequest request) {
  Display* display = connection_of_sdl();
  if (!display) return false;
  switch (request) {
    case WrongRequest::show_missing_window:
      // A number of our own that no window was ever made with.
      XMapWindow(display, XAllocID(display));
      break;
    case WrongRequest::delete_by_missing_atom:
      XDeleteProperty(display, DefaultRootWindow(display), kMissingAtom);
      break;
  }
  // The answer is read here, and goes to the error handler of the moment.
  XSync(display, False);
  return true;
}

void* current_error_handler() {
  const XErrorHandler current = XSetErrorHandler(nullptr);
  XSetErrorHandler(current);
  return reinterpret_cast<void*>(current);
}

}  // namespace tp::e2e
