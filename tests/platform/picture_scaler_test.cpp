#include "platform/sdl/picture_scaler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/sdl/shown_pixels.h"
#include "tests/support/busy_picture.h"
#include "tests/support/machine.h"

namespace tp {
namespace {

// Differs from the values 1 to 16 in kColours, so a pixel that still holds it was never written.
constexpr std::uint32_t kBar = 0xDEAD;

struct Target {
  int width, height;
  std::vector<std::uint32_t> pixels;
  Target(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), kBar) {}
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
  // Counted in bytes, not pixels: a target 960 wide has rows of 3840 bytes.
  int pitch() const { return width * 4; }
};

// The colour number as its own target value, plus one so 0 differs from
// pixels never written.
const std::vector<std::uint32_t> kColours = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

struct ScaleCase {
  const char* name;
  int target_width, target_height;
  bool integer_scale;
};

// GoogleTest finds this by the argument's type and prints the case's name instead of its raw
// bytes.
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

class ScaledPicture : public ::testing::TestWithParam<ScaleCase> {};

// Drawing the picture whole, or a busy picture first and then only the
// changes of the ball's steps, gives every target pixel of the placement the picture
// pixel under its centre and leaves the bars alone.
TEST_P(ScaledPicture, ShowsThePixelUnderEachCentre) {
  const ScaleCase& c = GetParam();
  testing::Machine m;
  Screen& s = m.screen();
  testing::show_busy_picture(s);
  s.set_text_cursor(7, 31);
  s.print_number(100, true);
  Target target(c.target_width, c.target_height);
  PictureScaler scaler;
  const PictureView first = s.picture();
  const Placement place = place_picture(c.target_width, c.target_height, first.width, first.height, c.integer_scale);
  scaler.place(place, first.width, first.height, c.target_width, c.target_height);
  scaler.set_colours(std::span(kColours).first(4), 0);
  scaler.draw(first, {0, 0, first.width, first.height}, target.pixels.data(), target.pitch());
  ShownPixels shown;
  shown.take(first);

  for (int step = 0; step < 12; ++step) {
    const std::uint64_t version = s.picture().version;
    s.draw_circle(42 + step, 157, 1, 0);
    s.set_text_cursor(7, 31);
    s.print_number(100, true);  // the same score again: nothing to send
    s.draw_circle(43 + step, 157, 1, 1);
    const PictureChanges changes = shown.differences(s.picture(), s.changes_since(version));
    ASSERT_FALSE(changes.all());
    for (const PictureArea& area : changes.areas()) {
      EXPECT_TRUE(PictureArea({38, 152, 60, 162}).joined(area) == PictureArea({38, 152, 60, 162}))
          << "only the ball's pixels differ";
      const TargetArea drawn = scaler.draw(s.picture(), area, target.pixels.data(), target.pitch());
      EXPECT_EQ(drawn, scaler.target_of(area));
    }
  }

  const PictureView last = s.picture();
  for (int y = 0; y < c.target_height; ++y) {
    for (int x = 0; x < c.target_width; ++x) {
      const bool inside = x >= place.x && x < place.x + place.width && y >= place.y && y < place.y + place.height;
      if (!inside) {
        ASSERT_EQ(target.at(x, y), kBar) << x << ", " << y;
        continue;
      }
      const int px = static_cast<int>((2LL * (x - place.x) + 1) * last.width / (2LL * place.width));
      const int py = static_cast<int>((2LL * (y - place.y) + 1) * last.height / (2LL * place.height));
      ASSERT_EQ(target.at(x, y), kColours[last.pixels[static_cast<std::size_t>(py * last.width + px)]])
          << "target " << x << ", " << y << " shows picture " << px << ", " << py;
    }
  }
}

// Besides whole and uneven enlargements, the cases include a target smaller than the picture,
// where some picture pixels lie under no centre and must not appear.
INSTANTIATE_TEST_SUITE_P(Placements, ScaledPicture,
                         ::testing::Values(ScaleCase{"ThreeToOne", 960, 720, false},
                                           ScaleCase{"BarsLeftAndRight", 1100, 520, false},
                                           ScaleCase{"SmallerThanThePicture", 200, 150, false},
                                           ScaleCase{"IntegerScale", 1000, 700, true},
                                           ScaleCase{"ReachingOutsideTheTarget", 200, 100, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A new size or new colours change every pixel the window shows, whatever
// few areas the picture says changed.
struct NewLookCase {
  const char* name;
  void (*change)(Screen&);
};

void PrintTo(const NewLookCase& c, std::ostream* os) { *os << c.name; }

class ShownPixelsNewLook : public ::testing::TestWithParam<NewLookCase> {};

TEST_P(ShownPixelsNewLook, IsEverything) {
  testing::Machine m;
  Screen& s = m.screen();
  s.enter_graphics_mode();
  // Starts from 0, 1 so that the later cases are real changes: 0, 0 alters only the second number,
  // and 1, 1 only the first.
  s.set_colours(0, 1);
  ShownPixels shown;
  shown.take(s.picture());
  const std::uint64_t version = s.picture().version;
  GetParam().change(s);
  // Claims that only one cell of 8 x 8 changed. ShownPixels must notice the new size or colours
  // itself and not rely on this list.
  PictureChanges only_a_cell;
  only_a_cell.add({0, 0, 8, 8});
  EXPECT_TRUE(shown.differences(s.picture(), only_a_cell).all());
  EXPECT_TRUE(s.changes_since(version).all());
}

INSTANTIATE_TEST_SUITE_P(Changes, ShownPixelsNewLook,
                         ::testing::Values(NewLookCase{"TextScreen", [](Screen& s) { s.set_text_width(80); }},
                                           NewLookCase{"Palette", [](Screen& s) { s.set_colours(0, 0); }},
                                           NewLookCase{"Background", [](Screen& s) { s.set_colours(1, 1); }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShownPixels, TheSameColoursDrawnAgainAreNothingToShow) {
  testing::Machine m;
  Screen& s = m.screen();
  s.enter_graphics_mode();
  s.fill_box(10, 10, 20, 20, 2);
  ShownPixels shown;
  shown.take(s.picture());
  const std::uint64_t version = s.picture().version;
  // The screen counts this as drawing, but each pixel keeps its colour, so nothing is left to
  // show.
  s.fill_box(10, 10, 20, 20, 2);
  EXPECT_TRUE(shown.differences(s.picture(), s.changes_since(version)).none());
  s.fill_box(12, 12, 14, 14, 3);
  const PictureChanges changed = shown.differences(s.picture(), s.changes_since(version));
  ASSERT_EQ(changed.areas().size(), 1u);
  // fill_box includes its last column and row, 14, while an area ends one past them, hence 15. The
  // area is the small box alone, not the larger one around it.
  EXPECT_EQ(changed.areas()[0], (PictureArea{12, 12, 15, 15}));
}

}  // namespace
}  // namespace tp
