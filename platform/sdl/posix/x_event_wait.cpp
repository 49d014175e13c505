#include "platform/sdl/x_event_wait.h"

#include <SDL_syswm.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>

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
  if (fd_ < 0) return;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
    fd_ = -1;  // SDL's own waits, then
    return;
  }
  wake_read_ = ends[0];
  wake_write_ = ends[1];
  sleeper_ = SDL_ThreadID();
  SDL_AddEventWatch(&XEventWait::wake, this);
}

XEventWait::~XEventWait() {
  if (wake_write_ < 0) return;
  SDL_DelEventWatch(&XEventWait::wake, this);
  close(wake_read_);
  close(wake_write_);
}

int SDLCALL XEventWait::wake(void* self, SDL_Event*) {
  const auto& wait = *static_cast<const XEventWait*>(self);
  // The sleeping thread's own events come from the connection it watches.
  if (SDL_ThreadID() != wait.sleeper_) {
    const char byte = 1;
    const ssize_t written = write(wait.wake_write_, &byte, 1);
    static_cast<void>(written);  // a full pipe wakes the sleep all the same
  }
  return 1;
}

bool XEventWait::sleep(int timeout_ms) const {
  // Wakes from before are for events already in the queue, which is looked
  // at next; one put there after the look wakes the poll.
  std::array<char, 64> drained;
  while (read(wake_read_, drained.data(), drained.size()) > 0) {
  }
  // Events already read from the connection, or already in SDL's queue, are
  // waiting now.
  if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return true;
#if defined(SDL_VIDEO_DRIVER_X11) && defined(TP_WITH_X11)
  if (XEventsQueued(static_cast<Display*>(display_), QueuedAlready) > 0) return true;
#endif
  std::array<pollfd, 2> woken{pollfd{fd_, POLLIN, 0}, pollfd{wake_read_, POLLIN, 0}};
  return poll(woken.data(), woken.size(), timeout_ms) != 0;
}

}  // namespace tp
