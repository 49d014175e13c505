#include "tests/support/x_properties.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tp::e2e {
namespace {

// One connection for one question, closed again.
class Connection {
 public:
  Connection() : display_(XOpenDisplay(nullptr)) {}
  ~Connection() {
    if (display_) XCloseDisplay(display_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  Display* get() const { return display_; }

 private:
  Display* display_;
};

}  // namespace

std::optional<SizeHints> size_hints(unsigned long window_id) {
  Connection x;
  if (!x.get()) return std::nullopt;
  XSizeHints hints{};
  long supplied = 0;
  if (!XGetWMNormalHints(x.get(), window_id, &hints, &supplied) || !(hints.flags & PMinSize)) return std::nullopt;
  return SizeHints{hints.min_width, hints.min_height};
}

std::optional<XSize> window_size(unsigned long window_id) {
  Connection x;
  if (!x.get()) return std::nullopt;
  Window root = 0;
  int x_at = 0, y_at = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  if (!XGetGeometry(x.get(), window_id, &root, &x_at, &y_at, &width, &height, &border, &depth)) return std::nullopt;
  return XSize{width, height};
}

std::optional<XIcon> window_icon(unsigned long window_id) {
  Connection x;
  if (!x.get()) return std::nullopt;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  const Atom icon_atom = XInternAtom(x.get(), "_NET_WM_ICON", False);
  constexpr long kMostLongs = 1 << 20;
  if (XGetWindowProperty(x.get(), window_id, icon_atom, 0, kMostLongs, False, XA_CARDINAL, &type, &format, &count,
                         &left, &data) != Success ||
      !data) {
    return std::nullopt;
  }
  // Xlib hands 32-bit properties over as longs.
  const auto* longs = reinterpret_cast<const unsigned long*>(data);
  std::optional<XIcon> icon;
  if (format == 32 && count >= 2) {
    XIcon got;
    got.width = static_cast<int>(longs[0]);
    got.height = static_cast<int>(longs[1]);
    const auto pixels = static_cast<unsigned long>(got.width) * static_cast<unsigned long>(got.height);
    if (count >= 2 + pixels) {
      for (unsigned long i = 0; i < pixels; ++i) got.argb.push_back(static_cast<std::uint32_t>(longs[2 + i]));
      icon = got;
    }
  }
  XFree(data);
  return icon;
}

bool window_manager_running() {
  Connection x;
  if (!x.get()) return false;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  const Atom check_atom = XInternAtom(x.get(), "_NET_SUPPORTING_WM_CHECK", False);
  const bool got = XGetWindowProperty(x.get(), DefaultRootWindow(x.get()), check_atom, 0, 1, False, XA_WINDOW, &type,
                                      &format, &count, &left, &data) == Success &&
                   data && count == 1;
  if (data) XFree(data);
  return got;
}

OtherWindow::OtherWindow() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return;
  display_ = display;
  const int screen = DefaultScreen(display);
  window_ = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 200, 150, 0, BlackPixel(display, screen),
                                WhitePixel(display, screen));
  XStoreName(display, window_, "other program");
  XMapWindow(display, window_);
  XFlush(display);
}

OtherWindow::~OtherWindow() {
  if (!display_) return;
  auto* display = static_cast<Display*>(display_);
  XDestroyWindow(display, window_);
  XCloseDisplay(display);
}

}  // namespace tp::e2e
