// Feeds arbitrary bytes to the path-string parser and draws whatever it
// accepts on a graphics screen, from the centre and from a pen far off it.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "services/path_language.h"
#include "services/screen.h"

namespace {

void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "path_fuzzer: %s\n", what);
  std::abort();
}

// The switch has no default, so a compiler can warn when a new kind lacks its letter. The '?' is
// reached only by a value outside the enumeration.
char letter_of(tp::PathCommand::Kind kind) {
  using K = tp::PathCommand::Kind;
  switch (kind) {
    case K::colour: return 'C';
    case K::up: return 'U';
    case K::down: return 'D';
    case K::left: return 'L';
    case K::right: return 'R';
  }
  return '?';
}

// The commands written out plainly: what a maze's author would type.
std::string written(const std::vector<tp::PathCommand>& commands) {
  // Two commands give "U12 R5 ", so the parser must also accept a space at the end. No commands
  // give an empty string.
  std::string text;
  for (const tp::PathCommand& c : commands) text += letter_of(c.kind) + std::to_string(c.amount) + ' ';
  return text;
}

// Where the pen must end: each move adds to a 16-bit coordinate.
tp::Pen expected_pen(tp::Pen pen, const std::vector<tp::PathCommand>& commands) {
  using K = tp::PathCommand::Kind;
  for (const tp::PathCommand& c : commands) {
    // The sum is made in int and then cut to 16 bits, so it wraps: 32760 plus 10 is 32770, which
    // becomes -32766. Up subtracts because y grows downwards, and a colour command matches none of
    // the tests and leaves the pen alone.
    int x = pen.x;
    int y = pen.y;
    if (c.kind == K::up) y -= c.amount;
    if (c.kind == K::down) y += c.amount;
    if (c.kind == K::left) x -= c.amount;
    if (c.kind == K::right) x += c.amount;
    pen = {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
  }
  return pen;
}

// Takes the pen and colour before drawing, since a refused path must leave both untouched, even
// when commands before the faulty one were good. An accepted path is judged from wherever the pen
// stood.
void check_draw(tp::Screen& screen, std::string_view path, const tp::PathResult& parsed) {
  const tp::Pen start = screen.pen();
  const int colour_before = screen.drawing_colour();
  const tp::PathResult drawn = screen.draw_path(path);
  require(drawn.ok() == parsed.ok() && drawn.commands == parsed.commands, "drawing parses differently");
  if (!parsed.ok()) {
    require(screen.pen() == start, "a refused path moved the pen");
    require(screen.drawing_colour() == colour_before, "a refused path changed the colour");
    return;
  }
  require(screen.pen() == expected_pen(start, parsed.commands), "the pen ends in the wrong place");
  // Both loops step one pixel past each edge, where a read must give -1. Inside, five columns
  // stand in for the full width to keep each run short.
  for (int y = -1; y <= tp::Screen::kGraphicsHeight; ++y) {
    for (int x : {-1, 0, 159, 319, 320}) {
      const int colour = screen.read_pixel(x, y);
      const bool on_screen = x >= 0 && x < tp::Screen::kGraphicsWidth && y >= 0 && y < tp::Screen::kGraphicsHeight;
      require(on_screen ? colour >= 0 && colour <= 3 : colour == -1, "a pixel outside the colours");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view path(reinterpret_cast<const char*>(data), size);
  const tp::PathResult parsed = tp::parse_path(path);
  if (parsed.ok()) {
    for (const tp::PathCommand& c : parsed.commands) {
      require(c.amount >= 0 && c.amount <= tp::kLargestPathNumber, "a number out of range");
    }
    const tp::PathResult again = tp::parse_path(written(parsed.commands));
    require(again.ok() && again.commands == parsed.commands, "the commands written out read back differently");
  } else {
    require(parsed.commands.empty(), "a refused path kept commands");
    // With empty input no position is below size, so this also demands that an empty path is
    // accepted.
    require(parsed.error->position < size, "the error points past the end");
    require(!parsed.error->what.empty(), "an error without a reason");
  }

  // Kept between inputs, so pixels, pen and colour may carry over; check_draw therefore compares
  // with the state it finds and not with fixed values.
  static tp::Screen screen;
  screen.enter_graphics_mode();
  check_draw(screen, path, parsed);
  // Puts the pen near the 16-bit limits so that moves can wrap: 5000 to the left of -30000 is
  // -35000, which becomes 30536.
  screen.plot_point(-30000, 30000, 2);
  check_draw(screen, path, parsed);
  return 0;
}
