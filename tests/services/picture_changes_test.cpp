#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/support/busy_picture.h"
#include "tests/support/machine.h"
#include "tests/support/picture_changes_check.h"
#include "tests/support/screen_reading.h"

namespace tp {
namespace {

using testing::changes_cover;
using testing::copy_picture;
using testing::PictureCopy;
using testing::show_busy_picture;

// Right and bottom of the bounds are one past the last pixel: the point (17, 33) has {17, 33, 18,
// 34}.
struct DrawingCase {
  const char* name;
  std::function<void(Screen&)> draw;
  PictureArea bounds;  // what was drawn: the changes may cover its cells at most
};

// GoogleTest finds this function by the argument's type and prints the name in place of the raw
// bytes of the case.
void PrintTo(const DrawingCase& c, std::ostream* os) { *os << c.name; }

class ChangesOfADrawing : public ::testing::TestWithParam<DrawingCase> {};

// Each drawing service on a busy picture, so that what it draws over differs from it.
TEST_P(ChangesOfADrawing, CoverEveryPixelItChangedAndLittleElse) {
  testing::Machine m;
  Screen& s = m.screen();
  show_busy_picture(s);
  const PictureCopy before = copy_picture(s);
  const std::uint64_t version = s.picture().version;
  GetParam().draw(s);
  ASSERT_NE(s.picture().version, version);
  EXPECT_TRUE(changes_cover(before, copy_picture(s), s.changes_since(version), GetParam().bounds));
  EXPECT_TRUE(s.changes_since(s.picture().version).none());
}

// Bounds are clipped to the 320 x 200 picture, so the upright line from y -50 to 250 has 0 to 200.
// Circles are wider than high: radius 5 around (160, 100) reaches x 155 to 165 but only y 96 to
// 104. Text cells are 8 pixels wide and high: row 7, column 31 starts at x 30 * 8 = 240 and y 6 *
// 8 = 48, and the three cells of "-1 " end at 264. The scroll stops at y 192, above row 25.
INSTANTIATE_TEST_SUITE_P(
    Services, ChangesOfADrawing,
    ::testing::Values(
        DrawingCase{"PlotPoint", [](Screen& s) { s.plot_point(17, 33, 2); }, {17, 33, 18, 34}},
        DrawingCase{"PlotPointOffTheScreen", [](Screen& s) { s.plot_point(400, 10, 2); }, {}},
        DrawingCase{"LevelLine", [](Screen& s) { s.draw_line(300, 5, 10, 5, 2); }, {10, 5, 301, 6}},
        DrawingCase{"UprightLineFromOffTheScreen", [](Screen& s) { s.draw_line(7, -50, 7, 250, 2); }, {7, 0, 8, 200}},
        DrawingCase{"DiagonalLine", [](Screen& s) { s.draw_line(100, 150, 60, 110, 1); }, {60, 110, 101, 151}},
        DrawingCase{"Box", [](Screen& s) { s.draw_box(200, 20, 150, 90, 2); }, {150, 20, 201, 91}},
        DrawingCase{"FilledBox", [](Screen& s) { s.fill_box(30, 40, 90, 60, 1); }, {30, 40, 91, 61}},
        DrawingCase{"FilledBoxOverTheEdge", [](Screen& s) { s.fill_box(300, 190, 400, 300, 1); },
                    {300, 190, 320, 200}},
        DrawingCase{"Ball", [](Screen& s) { s.draw_circle(42, 157, 1, 1); }, {41, 156, 44, 159}},
        DrawingCase{"Goal", [](Screen& s) { s.draw_circle(160, 100, 5, 2); }, {155, 96, 166, 105}},
        DrawingCase{"CircleOnTheCorner", [](Screen& s) { s.draw_circle(0, 0, 5, 2); }, {0, 0, 6, 5}},
        DrawingCase{"Path", [](Screen& s) { s.plot_point(50, 50, 2); s.draw_path("C2R20D10L5"); }, {50, 50, 71, 61}},
        DrawingCase{"Score", [](Screen& s) { s.set_text_cursor(7, 31); s.print_number(-1, true); },
                    {240, 48, 264, 56}},
        DrawingCase{"TextLine",
                    [](Screen& s) { s.set_text_cursor(3, 1); s.print_text("OBJECT: Get to the light blue square !!", false); },
                    {0, 16, 312, 24}},
        DrawingCase{"TwoPlacesInOneGo",
                    [](Screen& s) {
                      // The bounds are one box around both places: the circles start at x 41 and
                      // end at y 158, while the number starts at y 48 and its four cells, " 99 ",
                      // end at x 272.
                      s.draw_circle(42, 157, 1, 1);
                      s.set_text_cursor(7, 31);
                      s.print_number(99, true);
                      s.draw_circle(43, 157, 1, 0);
                    },
                    {41, 48, 272, 159}},
        DrawingCase{"ScrollFromRow24",
                    [](Screen& s) { s.set_text_cursor(24, 1); s.print_text("X", true); },
                    {0, 0, 320, 192}}),
    [](const auto& info) { return std::string(info.param.name); });

// The ball and the score are far apart: two areas, not one box over both.
TEST(PictureChanges, KeepPlacesFarApartApart) {
  testing::Machine m;
  Screen& s = m.screen();
  show_busy_picture(s);
  const std::uint64_t version = s.picture().version;
  s.draw_circle(42, 157, 1, 1);
  s.set_text_cursor(7, 31);
  s.print_number(99, true);
  const PictureChanges changes = s.changes_since(version);
  ASSERT_FALSE(changes.all());
  EXPECT_EQ(changes.areas().size(), 2u);
  EXPECT_FALSE(changes.covers(100, 100));
}

struct WholeChangeCase {
  const char* name;
  std::function<void(Screen&)> change;
};

void PrintTo(const WholeChangeCase& c, std::ostream* os) { *os << c.name; }

class ChangesOfTheWholePicture : public ::testing::TestWithParam<WholeChangeCase> {};

TEST_P(ChangesOfTheWholePicture, AreEverything) {
  testing::Machine m;
  Screen& s = m.screen();
  show_busy_picture(s);
  const std::uint64_t version = s.picture().version;
  GetParam().change(s);
  EXPECT_TRUE(s.changes_since(version).all());
  EXPECT_TRUE(s.changes_since(s.picture().version).none());
}

// A new palette leaves the stored numbers alone but alters how they look, so it has to count as a
// change of everything. Entering graphics mode a second time counts too, because it clears the
// picture.
INSTANTIATE_TEST_SUITE_P(
    Services, ChangesOfTheWholePicture,
    ::testing::Values(WholeChangeCase{"Palette", [](Screen& s) { s.set_colours(0, 1); }},
                      WholeChangeCase{"ClearScreen", [](Screen& s) { s.clear_screen(); }},
                      WholeChangeCase{"TextMode", [](Screen& s) { s.enter_text_mode(); }},
                      WholeChangeCase{"TextWidth", [](Screen& s) { s.set_text_width(80); }},
                      WholeChangeCase{"GraphicsModeAgain", [](Screen& s) { s.enter_graphics_mode(); }},
                      WholeChangeCase{"ControlCodeTwelve", [](Screen& s) { s.print_text("\x0c", false); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PictureChanges, SinceAVersionHoldWhatCameAfterItOnly) {
  testing::Machine m;
  Screen& s = m.screen();
  s.enter_graphics_mode();
  const std::uint64_t start = s.picture().version;
  std::uint64_t near_the_end = start;
  for (int i = 0; i < 100; ++i) {
    // This version lies between points 94 and 95, so the changes since then hold the last five
    // points only.
    if (i == 95) near_the_end = s.picture().version;
    s.plot_point(3 * i, 10 + i, 1);
  }
  const PictureChanges all_of_them = s.changes_since(start);
  ASSERT_FALSE(all_of_them.all());
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(all_of_them.covers(3 * i, 10 + i)) << i;
  const PictureChanges recent = s.changes_since(near_the_end);
  ASSERT_FALSE(recent.all());
  for (int i = 95; i < 100; ++i) EXPECT_TRUE(recent.covers(3 * i, 10 + i)) << i;
  // Point 90 is at (270, 100) and point 95 at (285, 105). They fall in different 8 x 8 cells, so
  // widening the recent areas to whole cells does not reach the older point.
  EXPECT_FALSE(recent.covers(3 * 90, 10 + 90));
  EXPECT_FALSE(recent.covers(3 * 10, 10 + 10));
}

// Nothing can be said about the difference from a picture that never existed, so a caller must be
// told to take all of it anew.
TEST(PictureChanges, OfAVersionNeverMadeAreEverything) {
  testing::Machine m;
  Screen& s = m.screen();
  EXPECT_TRUE(s.changes_since(0).all());
  EXPECT_TRUE(s.changes_since(s.picture().version + 1).all());
}

TEST(PictureChanges, JoinAreasThatComeToTouch) {
  PictureChanges changes;
  changes.add({0, 0, 10, 10});
  changes.add({20, 0, 30, 10});
  // The first two areas are 10 pixels apart. This one overlaps each by a single pixel column, so
  // adding it must join all three into their common box, not just the first pair found.
  changes.add({9, 5, 21, 6});
  ASSERT_EQ(changes.areas().size(), 1u);
  EXPECT_EQ(changes.areas()[0], (PictureArea{0, 0, 30, 10}));
}

TEST(PictureChanges, PastTheMostAreasStillCoverEveryOne) {
  PictureChanges changes;
  // The areas are 2 x 2 with gaps of 8 pixels, so none of them touch. Keeping to the limit may
  // join areas and cover more than was added, but must never drop one.
  for (int i = 0; i < 20; ++i) changes.add({10 * i, 10 * i, 10 * i + 2, 10 * i + 2});
  EXPECT_LE(changes.areas().size(), PictureChanges::kMostAreas);
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(changes.covers(10 * i + 1, 10 * i + 1)) << i;
}

}  // namespace
}  // namespace tp
