#include "platform/sdl/x_display_faults.h"

#include <SDL_syswm.h>

#include <string>

namespace tp {

#if defined(SDL_VIDEO_DRIVER_X11) && defined(TP_WITH_X11)

namespace {

// Xlib's handlers are the process's and take no context of their own.
XDisplayFaults* watching = nullptr;
XErrorHandler earlier_error_handler = nullptr;
XIOErrorHandler earlier_broken_connection_handler = nullptr;

// The refused request as the server's error names it: "BadAlloc (...) in X_PutImage".
std::string refusal_of(Display* display, const XErrorEvent& error) {
  char what[256] = "";
  XGetErrorText(display, error.error_code, what, sizeof what);
  const std::string number = std::to_string(error.request_code);
  char request[128] = "";
  XGetErrorDatabaseText(display, "XRequest", number.c_str(), "", request, sizeof request);
  const std::string named = *request ? std::string(request)
                                     : "request " + number + "." + std::to_string(error.minor_code);
  return std::string(what) + " in " + named;
}

}  // namespace

struct XFaultHandlers {
  // Errors on another connection are not the window's, and go on as before.
  static int on_error(Display* display, XErrorEvent* error) {
    XDisplayFaults* watch = watching;
    if (!watch || (watch->display_ && watch->display_ != display)) {
      return earlier_error_handler ? earlier_error_handler(display, error) : 0;
    }
    if (error->error_code == BadWindow || error->error_code == BadDrawable) {
      // Another window gone before SDL's request reached it (a window
      // manager's frame, say) leaves ours as it was.
      if (watch->window_ != 0 && error->resourceid == watch->window_) watch->note(DisplayLoss::window_destroyed);
      return 0;
    }
    watch->note(DisplayLoss::request_refused, refusal_of(display, *error));
    return 0;
  }

  // Xlib ends the process after this unless the display has an exit
  // handler of ours, which lets the call that broke return instead.
  static int on_broken_connection(Display* display) {
    XDisplayFaults* watch = watching;
    if (watch && watch->broken_connection_handled_ && watch->display_ == display) {
      watch->note(DisplayLoss::went_away);
      return 0;
    }
    return earlier_broken_connection_handler ? earlier_broken_connection_handler(display) : 0;
  }

  static void after_broken_connection(Display*, void*) {}
};

XDisplayFaults::XDisplayFaults() {
  watching = this;
  earlier_error_handler = XSetErrorHandler(XFaultHandlers::on_error);
#if defined(TP_X11_IO_ERROR_EXIT)
  earlier_broken_connection_handler = XSetIOErrorHandler(XFaultHandlers::on_broken_connection);
#endif
}

XDisplayFaults::~XDisplayFaults() {
  watching = nullptr;
  XSetErrorHandler(earlier_error_handler);
#if defined(TP_X11_IO_ERROR_EXIT)
  XSetIOErrorHandler(earlier_broken_connection_handler);
#endif
}

void XDisplayFaults::watch(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  display_ = info.info.x11.display;
  window_ = info.info.x11.window;
#if defined(TP_X11_IO_ERROR_EXIT)
  XSetIOErrorExitHandler(info.info.x11.display, XFaultHandlers::after_broken_connection, nullptr);
  broken_connection_handled_ = true;
#endif
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void XDisplayFaults::take(const SDL_SysWMmsg* message) {
  if (!message || message->subsystem != SDL_SYSWM_X11) return;
  const XEvent& event = message->msg.x11.event;
  if (event.type == DestroyNotify && window_ != 0 && event.xdestroywindow.window == window_) {
    note(DisplayLoss::window_destroyed);
  }
}

#else

XDisplayFaults::XDisplayFaults() = default;
XDisplayFaults::~XDisplayFaults() = default;
void XDisplayFaults::watch(SDL_Window*) {}
void XDisplayFaults::take(const SDL_SysWMmsg*) {}

#endif

// The first fault is the cause; what follows from it says nothing new.
void XDisplayFaults::note(DisplayLoss loss, const std::string& detail) {
  if (!fault_) fault_.emplace(loss, detail);
}

}  // namespace tp
