#pragma once

#include <SDL.h>

namespace tp {

// A sleep until the X server sends something, another thread puts an event
// in SDL's queue, or the time is up, on the X connection itself. SDL's own
// timed wait asks the server for events several times around every sleep, a
// round of system calls that costs more than a step of play; this asks once,
// when something came. A broken connection wakes it too, where SDL's own
// endless wait would sleep on.
class XEventWait {
 public:
  // Without an X connection (another video driver) it is not usable.
  explicit XEventWait(SDL_Window* window);
  ~XEventWait();
  XEventWait(const XEventWait&) = delete;
  XEventWait& operator=(const XEventWait&) = delete;

  bool usable() const { return fd_ >= 0; }
  // Sleeps at most `timeout_ms`; true when events may be waiting, for SDL
  // to take them.
  bool sleep(int timeout_ms) const;

 private:
  static int SDLCALL wake(void* self, SDL_Event* event);

  void* display_ = nullptr;
  int fd_ = -1;
  // Written by the threads that put events in SDL's queue (the sound
  // device's, SDL's audio thread), read in the sleep. SDL tells of an event
  // just before it puts it in the queue, so a wake may come a moment early.
  int wake_read_ = -1;
  int wake_write_ = -1;
  SDL_threadID sleeper_ = 0;
};

}  // namespace tp
