/*
 * Checks the record of which parts of the picture changed since a given version. Most tests note
 * the version, draw, and ask the screen for the changes since then; pixel copies from before and
 * after show whether a changed pixel was missed. Tables of cases cover single drawing services and
 * services that change everything, and two tests fill a change set by hand. The last test plays
 * recorded games through a wrapping platform that makes the same comparison at each wait.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <variant>

#include "frontend/program.h"
#include "maze/show_maze.h"
#include "play/game_state.h"
#include "replay/replay_file.h"
#include "replay/replayer.h"
#include "tests/support/machine.h"
#include "tests/support/screen_reading.h"

namespace tp {
namespace {

using testing::copy_picture;
using testing::PictureCopy;

// The 8 x 8 cells that hold an area: changes are kept cell by cell.
PictureArea cells_of(const PictureArea& area) {
  // Rounding outward could turn an empty area into a whole cell, so it is answered first.
  if (area.empty()) return {};
  constexpr int cell = ChangeLog::kCellSize;
  // Left and top round down, right and bottom round up. With cells of 8, {17, 33, 18, 34} becomes
  // {16, 32, 24, 40}.
  return PictureArea{area.left / cell * cell, area.top / cell * cell, (area.right + cell - 1) / cell * cell,
                     (area.bottom + cell - 1) / cell * cell};
}

// Every pixel that differs between the two pictures lies inside the changes,
// and the changes keep inside the cells of `drawn`. The message names the
// first fault.
::testing::AssertionResult changes_cover(const PictureCopy& before, const PictureCopy& after,
                                         const PictureChanges& changes, const PictureArea& drawn) {
  // An answer of "everything" covers any pixel, so accepting it would prove nothing about the
  // areas.
  if (changes.all()) return ::testing::AssertionFailure() << "everything is said to have changed";
  const PictureArea bounds = cells_of(drawn);
  for (const PictureArea& area : changes.areas()) {
    // Joining an area that lies inside the bounds leaves them as they were; if they grow, the area
    // sticks out.
    if (area.joined(bounds) != bounds) {
      return ::testing::AssertionFailure() << "an area reaches outside (" << bounds.left << ", " << bounds.top
                                           << ")-(" << bounds.right << ", " << bounds.bottom << "): (" << area.left
                                           << ", " << area.top << ")-(" << area.right << ", " << area.bottom << ")";
    }
  }
  for (int y = 0; y < after.height; ++y) {
    for (int x = 0; x < after.width; ++x) {
      // The same index serves both copies, so the two pictures must have the same size; callers
      // have to see to that.
      const std::size_t i = static_cast<std::size_t>(y * after.width + x);
      if (before.pixels[i] != after.pixels[i] && !changes.covers(x, y)) {
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") changed outside the changes";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// Right and bottom of the bounds are one past the last pixel: the point (17, 33) has {17, 33, 18,
// 34}.
struct DrawingCase {
  const char* name;
  std::function<void(Screen&)> draw;
  PictureArea bounds;  // what was drawn: the changes may cover its cells at most
};

// Maze H on the graphics screen, as in play.
void show_maze_h(Screen& s) {
  s.enter_graphics_mode();
  s.set_colours(1, 1);
  show_maze(s, 8);
}

// GoogleTest finds this function by the argument's type and prints the name in place of the raw
// bytes of the case.
void PrintTo(const DrawingCase& c, std::ostream* os) { *os << c.name; }

class ChangesOfADrawing : public ::testing::TestWithParam<DrawingCase> {};

// Each drawing service on maze H, so that what it draws over differs from it.
TEST_P(ChangesOfADrawing, CoverEveryPixelItChangedAndLittleElse) {
  testing::Machine m;
  Screen& s = m.screen();
  show_maze_h(s);
  const PictureCopy before = copy_picture(s);
  // Taken after the maze is shown, so that only the drawing under test counts as a change.
  const std::uint64_t version = s.picture().version;
  GetParam().draw(s);
  // This holds for the point off the screen too: its version moves on, although its bounds are
  // empty.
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
  show_maze_h(s);
  const std::uint64_t version = s.picture().version;
  s.draw_circle(42, 157, 1, 1);
  s.set_text_cursor(7, 31);
  s.print_number(99, true);
  const PictureChanges changes = s.changes_since(version);
  ASSERT_FALSE(changes.all());
  EXPECT_EQ(changes.areas().size(), 2u);
  // This point lies between the two places, so a single box over both would have covered it.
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
  show_maze_h(s);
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

// A platform passed through that, at every wait (where a window puts the
// picture on the display), checks that the changes since the last wait cover
// every pixel that differs from the picture of that wait.
class ChangeCheckingPlatform : public Platform {
 public:
  explicit ChangeCheckingPlatform(Platform& inner) : inner_(inner) {}

  // The picture source is kept by address and must outlive the waits. Until this call picture_ is
  // null, so attaching has to come before the first wait.
  void attach(KeySink& keys, const PictureSource& picture) override {
    picture_ = &picture;
    inner_.attach(keys, picture);
  }
  TimePoint now() override { return inner_.now(); }
  void wait_until(TimePoint deadline) override {
    check();
    inner_.wait_until(deadline);
  }
  void wait_for_key() override {
    check();
    inner_.wait_for_key();
  }
  void start_tone(const Tone& tone) override { inner_.start_tone(tone); }
  void silence(TimePoint at) override { inner_.silence(at); }
  bool has_colour_graphics() override { return inner_.has_colour_graphics(); }

  // Counts the waits at which areas were really compared. Without it, a screen that always
  // answered "everything" would pass unnoticed.
  int waits_with_areas = 0;

 private:
  // The ASSERT macros return from the function they stand in, which is why this returns nothing.
  // After a failure the stored picture is not renewed, and the wait itself still goes ahead.
  void check() {
    const PictureCopy now = copy_picture(*picture_);
    const std::uint64_t version = picture_->picture().version;
    // Version 0 stands for "no picture seen yet": the first wait only stores its picture. With an
    // unchanged version there is nothing to compare.
    if (shown_version_ != 0 && version != shown_version_) {
      const PictureChanges changes = picture_->changes_since(shown_version_);
      if (!changes.all()) {
        ++waits_with_areas;
        // A different width would make the pixel comparison read the old copy at wrong places.
        ASSERT_EQ(now.width, shown_.width);
        // What was drawn is not known here, so the bounds are the whole picture and the check is
        // mainly that no changed pixel is missed.
        ASSERT_TRUE(changes_cover(shown_, now, changes, {0, 0, now.width, now.height}))
            << "at the wait after version " << shown_version_;
      }
    }
    shown_ = now;
    shown_version_ = version;
  }

  Platform& inner_;
  const PictureSource* picture_ = nullptr;
  PictureCopy shown_;
  std::uint64_t shown_version_ = 0;
};

// Binary mode hands the parser the bytes of the file unchanged. If the parser returns its other
// alternative, std::get throws and the test fails there.
std::vector<ReplayEntry> replay_entries(const std::string& name) {
  std::ifstream file(std::string(TP_TEST_DATA) + "/replays/" + name, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  auto parsed = parse_replay(text.str());
  return std::get<std::vector<ReplayEntry>>(parsed);
}

class ChangesInAWholeGame : public ::testing::TestWithParam<const char*> {};

// From start-up to the play-again question: menus, mazes drawn, play, beeps.
TEST_P(ChangesInAWholeGame, CoverWhatChangedBetweenAnyTwoWaits) {
  HeadlessPlatform headless;
  ChangeCheckingPlatform checking(headless);
  // The services are built on the checking platform, not on the headless one inside it, so that
  // their waits pass through the check.
  Services services(checking);
  Replayer replayer(replay_entries(GetParam()));
  services.keyboard.add_hook(replayer);
  GameState game;
  EXPECT_THROW(run_program(game, services), MachineStop);
  // A run that stopped early would leave recorded entries over.
  EXPECT_TRUE(replayer.used_up());
  // Play moves the ball at most waits: they were checked area by area.
  EXPECT_GT(checking.waits_with_areas, 100);
}

INSTANTIATE_TEST_SUITE_P(Replays, ChangesInAWholeGame,
                         ::testing::Values("maze_h.replay", "maze_e.replay", "multi_level_start_over.replay"));

}  // namespace
}  // namespace tp
