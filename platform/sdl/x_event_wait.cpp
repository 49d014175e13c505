/*
 * Looks up the window's X connection once, then sleeps in `poll` on its descriptor, after checking
 * both places where an event may already lie.
 */
#include "platform/sdl/x_event_wait.h"

#include <SDL_syswm.h>
#include <poll.h>

namespace tp {

XEventWait::XEventWait(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(TP_WITH_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    display_ = info.info.x11.display;
    fd_ = ConnectionNumber(info.info.x11.display);
  }
#else
  (void)window;
#endif
}

bool XEventWait::sleep(int timeout_ms) const {
  // Events already read from the connection, or already in SDL's queue, are
  // waiting now.
  if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return true;
#if defined(SDL_VIDEO_DRIVER_X11) && defined(TP_WITH_X11)
  if (XEventsQueued(static_cast<Display*>(display_), QueuedAlready) > 0) return true;
#endif
  pollfd connection{fd_, POLLIN, 0};
  // Only a timeout gives false; an error such as EINTR from a signal is -1 and counts as a wake.
  return poll(&connection, 1, timeout_ms) != 0;
}

}  // namespace tp
