/*
 * Talks to the X server as a separate client, to close a program's window or look at it from
 * outside. Each call opens its own connection to the display that the environment names and closes
 * it again, so no state is kept between calls. Window ids belong to the server, which is why an id
 * found elsewhere works here.
 */
#include "tests/support/x_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <set>

namespace tp::testing {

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
  // With no event mask the event goes to the client that created the window. A nonzero result
  // means only that the request was made, not that the window closed; the caller has to wait for
  // that.
  const Status sent = XSendEvent(display, window_id, False, NoEventMask, &event);
  XFlush(display);
  XCloseDisplay(display);
  return sent != 0;
}

unsigned long root_window_id() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 0;
  const unsigned long root = DefaultRootWindow(display);
  XCloseDisplay(display);
  return root;
}

int colours_in_window(unsigned long window_id, int most) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 0;
  int found = 0;
  XWindowAttributes attributes{};
  // The size is needed first, as the image request below covers exactly the whole window.
  if (XGetWindowAttributes(display, window_id, &attributes) && attributes.width > 0 && attributes.height > 0) {
    if (XImage* image = XGetImage(display, window_id, 0, 0, static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap)) {
      std::set<unsigned long> seen;
      // Both loops stop once enough values are seen: with a `most` of 2, the first pixel that
      // differs from the earlier ones ends the count.
      for (int y = 0; y < attributes.height && static_cast<int>(seen.size()) < most; ++y) {
        for (int x = 0; x < attributes.width && static_cast<int>(seen.size()) < most; ++x) {
          seen.insert(XGetPixel(image, x, y));
        }
      }
      found = static_cast<int>(seen.size());
      XDestroyImage(image);
    }
  }
  XCloseDisplay(display);
  return found;
}

}  // namespace tp::testing
