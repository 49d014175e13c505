#pragma once

#include <SDL.h>

#include <optional>

#include "platform/sdl/display_lost.h"

namespace tp {

// Watches the window's X connection for what Xlib would otherwise answer
// with lines of its own on stderr and the end of the process: a connection
// that breaks (the X server ended), the window destroyed by another program,
// a request the server refuses. Each is noted and the Xlib call that met it
// returns; the machine's next wait then ends the run. A request about some
// other window that is gone (a window manager's frame) harms nothing, and
// the game plays on.
//
// Made before SDL opens the display, so that SDL's own error handler passes
// the errors it does not expect on to this one, and puts this one back for
// its last words with the server when it closes the display. One at a time
// per process; without X it watches nothing.
class XDisplayFaults {
 public:
  XDisplayFaults();
  ~XDisplayFaults();
  XDisplayFaults(const XDisplayFaults&) = delete;
  XDisplayFaults& operator=(const XDisplayFaults&) = delete;

  // From the window's making on: its connection and the window itself.
  void watch(SDL_Window* window);
  // An X event that SDL passes on (SDL_SYSWMEVENT): the window's
  // destruction is seen there even when no request of ours meets it.
  void take(const SDL_SysWMmsg* message);
  // The first fault seen, if any.
  const std::optional<DisplayLost>& fault() const { return fault_; }

 private:
  friend struct XFaultHandlers;
  void note(DisplayLoss loss, const std::string& detail = {});

  void* display_ = nullptr;
  unsigned long window_ = 0;
  bool broken_connection_handled_ = false;
  std::optional<DisplayLost> fault_;
};

}  // namespace tp
