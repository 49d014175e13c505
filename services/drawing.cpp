/*
 * Draws into the pixel array and reports the rectangle that may have changed through touch.
 * Outside graphics mode no pixel changes, but the pen and the drawing colour still move on. Lines,
 * boxes and paths clamp their ends to the screen, while points and circles drop the pixels that
 * lie off it.
 */
#include <algorithm>
#include <cstdlib>

#include "services/screen.h"

// The drawing services of the graphics screen. Every one of them leaves the
// pen and the current drawing colour for the next, and a maze's picture
// depends on exactly how they do.

namespace tp {
namespace {

// The pen holds 16 bits, so a far coordinate wraps: 40000 becomes -25536.
std::int16_t as_pen(int value) { return static_cast<std::int16_t>(value); }
int clamp_x(int x) { return std::clamp(x, 0, Screen::kGraphicsWidth - 1); }
int clamp_y(int y) { return std::clamp(y, 0, Screen::kGraphicsHeight - 1); }
int sign(int v) { return (v > 0) - (v < 0); }

// The vertical scale of circles, about 5/6, for the pixels' shape.
int circle_scale(int t) { return (213 * t + 128) / 256; }

// The pixels from corner to corner, both included, as far as they lie on the
// screen; computed wide, as points far off the screen are allowed.
inline PictureArea area_between(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
  const auto on_x = [](std::int64_t x) { return static_cast<int>(std::clamp<std::int64_t>(x, 0, Screen::kGraphicsWidth)); };
  const auto on_y = [](std::int64_t y) { return static_cast<int>(std::clamp<std::int64_t>(y, 0, Screen::kGraphicsHeight)); };
  // The right and bottom edges of an area are exclusive, hence the 1 added and the clamp to the
  // full width and height. A point left of the screen gives an area of no width.
  return PictureArea{on_x(left), on_y(top), on_x(right + 1), on_y(bottom + 1)};
}

}  // namespace

// Neither checks the mode nor reports the change; the callers do both.
void Screen::set_pixel(int x, int y, int colour) {
  if (x < 0 || x >= kGraphicsWidth || y < 0 || y >= kGraphicsHeight) return;
  pixels_[static_cast<std::size_t>(y * kGraphicsWidth + x)] = static_cast<std::uint8_t>(colour & 3);
}

int Screen::read_pixel(int x, int y) const {
  if (mode_ != ScreenMode::graphics) return -1;
  if (x < 0 || x >= kGraphicsWidth || y < 0 || y >= kGraphicsHeight) return -1;
  return pixels_[static_cast<std::size_t>(y * kGraphicsWidth + x)];
}

// Leaves the pen and the drawing colour alone; the callers set them. Clamping moves an end to the
// nearest edge rather than cutting the line there, so a slanting line that leaves the screen
// changes its slope.
void Screen::line_between(int x1, int y1, int x2, int y2, int colour) {
  if (mode_ != ScreenMode::graphics) return;
  x1 = clamp_x(x1);
  x2 = clamp_x(x2);
  y1 = clamp_y(y1);
  y2 = clamp_y(y2);
  const std::uint8_t value = static_cast<std::uint8_t>(colour & 3);
  std::uint8_t* const pixels = pixels_.data();
  touch(PictureArea{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1});
  // Straight lines, the mazes' walls, have the plain pixel set of the rule below.
  if (y1 == y2) {
    std::fill_n(pixels + y1 * kGraphicsWidth + std::min(x1, x2), std::abs(x2 - x1) + 1, value);
    return;
  }
  if (x1 == x2) {
    for (int y = std::min(y1, y2), last = std::max(y1, y2); y <= last; ++y) pixels[y * kGraphicsWidth + x1] = value;
    return;
  }
  const int dx = std::abs(x2 - x1);
  const int dy = std::abs(y2 - y1);
  const bool x_major = dx > dy;  // y is the major axis on a tie
  const int major = x_major ? dx : dy;
  const int minor = x_major ? dy : dx;
  const int step_x = sign(x2 - x1);
  const int step_y = sign(y2 - y1);
  // Starting at half makes the result depend on the direction. From (0,0) to (4,2) the pixels
  // between are (1,1), (2,1), (3,2); from (4,2) back they are (3,1), (2,1), (1,0). Swapping the
  // ends would change the picture.
  int error = major / 2;
  int x = x1;
  int y = y1;
  for (int i = 0; i <= major; ++i) {
    pixels[y * kGraphicsWidth + x] = value;
    error += minor;
    if (error >= major) {
      error -= major;
      if (x_major) y += step_y; else x += step_x;
    }
    if (x_major) x += step_x; else y += step_y;
  }
}

void Screen::plot_point(int x, int y, int colour) {
  if (mode_ == ScreenMode::graphics) {
    set_pixel(x, y, colour);
    touch(area_between(x, y, x, y));
  }
  pen_ = Pen{as_pen(x), as_pen(y)};
  drawing_colour_ = colour & 3;
}

void Screen::draw_line(int x1, int y1, int x2, int y2, int colour) {
  pen_ = Pen{as_pen(x1), as_pen(y1)};
  // The first end is used as the pen holds it, wrapped to 16 bits; the second goes in whole and is
  // wrapped only when the pen moves there.
  line_between(pen_.x, pen_.y, x2, y2, colour);
  pen_ = Pen{as_pen(x2), as_pen(y2)};
  drawing_colour_ = colour & 3;
}

void Screen::draw_box(int x1, int y1, int x2, int y2, int colour) {
  pen_ = Pen{as_pen(x1), as_pen(y1)};
  line_between(pen_.x, pen_.y, x2, pen_.y, colour);
  line_between(x2, pen_.y, x2, y2, colour);
  line_between(x2, y2, pen_.x, y2, colour);
  line_between(pen_.x, y2, pen_.x, pen_.y, colour);
  // The last side ends at the first corner, yet the pen is left at the second.
  pen_ = Pen{as_pen(x2), as_pen(y2)};
  drawing_colour_ = colour & 3;
}

void Screen::fill_box(int x1, int y1, int x2, int y2, int colour) {
  pen_ = Pen{as_pen(x1), as_pen(y1)};
  if (mode_ == ScreenMode::graphics) {
    // The corners may come in any order, and a box wholly off one side still fills the edge
    // nearest to it.
    const int left = clamp_x(std::min<int>(pen_.x, x2));
    const int right = clamp_x(std::max<int>(pen_.x, x2));
    const int top = clamp_y(std::min<int>(pen_.y, y2));
    const int bottom = clamp_y(std::max<int>(pen_.y, y2));
    for (int y = top; y <= bottom; ++y) {
      std::fill_n(&pixels_[static_cast<std::size_t>(y * kGraphicsWidth + left)], right - left + 1,
                  static_cast<std::uint8_t>(colour & 3));
    }
    touch(PictureArea{left, top, right + 1, bottom + 1});
  }
  pen_ = Pen{as_pen(x2), as_pen(y2)};
  drawing_colour_ = colour & 3;
}

void Screen::draw_circle(int cx, int cy, int radius, int colour) {
  // A negative radius draws nothing, but the pen still moves to the centre.
  if (mode_ == ScreenMode::graphics && radius >= 0) {
    // u and v run in half pixels; points off the screen are skipped.
    int u = 0;
    int v = 2 * radius;
    int e = 0;
    for (;;) {
      // Points are set at whole pixels only, so at every second half-pixel step. Each gives eight
      // mirrored points; only the vertical offsets are scaled, so 6 across becomes 5 down.
      if (u % 2 == 0) {
        const int a = u / 2;
        const int b = (v + 1) / 2;
        const int sa = circle_scale(a);
        const int sb = circle_scale(b);
        set_pixel(cx + b, cy + sa, colour);
        set_pixel(cx - b, cy + sa, colour);
        set_pixel(cx + b, cy - sa, colour);
        set_pixel(cx - b, cy - sa, colour);
        set_pixel(cx + a, cy + sb, colour);
        set_pixel(cx - a, cy + sb, colour);
        set_pixel(cx + a, cy - sb, colour);
        set_pixel(cx - a, cy - sb, colour);
        // Tested after the points are set, so radius 0 still draws its centre.
        if (u >= v) break;
      }
      // e stays u*u + v*v - 4*radius*radius, and v steps inwards as soon as that is not negative.
      // For radius 1, u and v go from 0, 2 through 1, 1 to 2, 0.
      e += 2 * u + 1;
      ++u;
      if (e >= 0) {
        e -= 2 * v - 1;
        --v;
      }
    }
    // No point lies further out than the radius across and its scale down.
    const int reach_y = circle_scale(radius);
    touch(area_between(std::int64_t{cx} - radius, std::int64_t{cy} - reach_y, std::int64_t{cx} + radius,
                       std::int64_t{cy} + reach_y));
  }
  pen_ = Pen{as_pen(cx), as_pen(cy)};
  drawing_colour_ = colour & 3;
}

void Screen::draw_path(const std::vector<PathCommand>& commands) {
  for (const PathCommand& command : commands) {
    int x = pen_.x;
    int y = pen_.y;
    switch (command.kind) {
      case PathCommand::Kind::colour:
        drawing_colour_ = command.amount & 3;
        // A colour command moves nothing, so it skips the line, which would otherwise paint the
        // pen's own pixel.
        continue;
      case PathCommand::Kind::up: y -= command.amount; break;
      case PathCommand::Kind::down: y += command.amount; break;
      case PathCommand::Kind::left: x -= command.amount; break;
      case PathCommand::Kind::right: x += command.amount; break;
    }
    // The line includes the pixel under the pen: moving right 5 from x 10 paints 10 to 15, and the
    // next move starts on 15.
    line_between(pen_.x, pen_.y, x, y, drawing_colour_);
    pen_ = Pen{as_pen(x), as_pen(y)};
  }
}

PathResult Screen::draw_path(std::string_view path) {
  PathResult parsed = parse_path(path);
  // A path that does not parse draws nothing at all and leaves pen and colour as they were.
  if (parsed.ok()) draw_path(parsed.commands);
  return parsed;
}

}  // namespace tp
