#pragma once

#include <SDL.h>

namespace tp {

// A sleep until the X server sends something or the time is up, on the X
// connection itself. SDL's own timed wait asks the server for events several
// times around every sleep, a round of system calls that costs more than a
// step of play; this asks once, when something came. Events that other
// threads put in SDL's queue are seen at the end of the sleep.
class XEventWait {
 public:
  // Without an X connection (another video driver) it is not usable.
  explicit XEventWait(SDL_Window* window);
  bool usable() const { return fd_ >= 0; }
  // Sleeps at most `timeout_ms`; true when events may be waiting, for SDL
  // to take them.
  bool sleep(int timeout_ms) const;

 private:
  void* display_ = nullptr;
  int fd_ = -1;
};

}  // namespace tp
