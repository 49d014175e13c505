/*
 * Sends a window the WM_DELETE_WINDOW message over a short-lived X connection of its own,
 * reporting whether it could be sent, not whether the window closed.
 */
#include "x_window.h"

#include <X11/Xlib.h>

namespace tp::e2e {

bool ask_window_to_close(unsigned long window_id) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window_id;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With no event mask, the server delivers the event to the client that created the window.
  const Status sent = XSendEvent(display, window_id, False, NoEventMask, &event);
  XFlush(display);
  XCloseDisplay(display);
  return sent != 0;
}

}  // namespace tp::e2e
