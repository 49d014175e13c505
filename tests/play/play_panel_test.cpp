#include <gtest/gtest.h>

#include <string>

#include "play/play_panel.h"
#include "tests/support/machine.h"
#include "tests/support/screen_reading.h"

namespace tp {
namespace {

using testing::count_colour;
using testing::graphics_text_at;

// A graphics screen painted all over in the wall colour, so every pixel a
// routine blanks shows.
class PlayScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    screen().enter_graphics_mode();
    screen().fill_box(0, 0, 319, 199, 2);
  }
  Screen& screen() { return machine.screen(); }
  // Both corners count as inside, hence the +1: the box 0, 8 to 311, 183 holds 312 * 176 = 54912
  // pixels.
  int area(int x1, int y1, int x2, int y2) { return (x2 - x1 + 1) * (y2 - y1 + 1); }
  testing::Machine machine;
};

TEST_F(PlayScreen, ClearPlayRowsBlanksRowsTwoToTwentyThreeUpToColumnThirtyNine) {
  clear_play_rows(screen());
  // Cells are 8 by 8 pixels and counted from 1, so rows 2 to 23 are y 8 to 183 and columns 1 to 39
  // are x 0 to 311. This count shows the box is filled; the equal count over the whole screen then
  // shows that no blank pixel lies outside it.
  EXPECT_EQ(count_colour(screen(), 0, 0, 8, 311, 183), area(0, 8, 311, 183));
  EXPECT_EQ(count_colour(screen(), 0), area(0, 8, 311, 183)) << "nothing else is blanked";
  EXPECT_EQ(count_colour(screen(), 2, 0, 0, 319, 7), area(0, 0, 319, 7)) << "row 1";
  EXPECT_EQ(count_colour(screen(), 2, 0, 184, 319, 199), area(0, 184, 319, 199)) << "rows 24 and 25";
  EXPECT_EQ(count_colour(screen(), 2, 312, 0, 319, 199), area(312, 0, 319, 199)) << "column 40";
}

TEST_F(PlayScreen, ClearMazeAreaBlanksOnlyRowsFiveToTwentyOneColumnsTwelveToTwentyEight) {
  clear_maze_area(screen());
  EXPECT_EQ(count_colour(screen(), 0, 88, 32, 223, 167), area(88, 32, 223, 167));
  EXPECT_EQ(count_colour(screen(), 0), area(88, 32, 223, 167)) << "the corridor left of x 88 and the panel stay";
}

TEST_F(PlayScreen, PanelShowsEveryTextAtItsCell) {
  clear_play_rows(screen());
  draw_play_panel(screen());
  struct Expected {
    int row, column;
    std::string text;
  };
  const Expected panel[] = {
      {1, 10, "*** TRUNDLEPATHS ***"},
      {3, 1, "OBJECT: Get to the light blue square !!"},
      {4, 1, "1 point subtracted every wall hit !!"},
      {6, 1, "Q = QUIT                      SCORE"},
      {10, 1, "\x18 UP"},
      {11, 1, "\x19 DOWN"},
      {12, 1, "\x1a RIGHT"},
      {13, 1, "\x1b LEFT"},
      {10, 28, " 100-PERFECT"},
      {11, 28, " 75&UP-GREAT"},
      {12, 28, " 50-74-GOOD "},
      {13, 28, " 25-49-POOR "},
      {14, 28, " 0 -24-BAD! "},
  };
  // Texts with leading or trailing blanks, such as " 50-74-GOOD ", are compared at full width, so
  // a shifted column fails.
  for (const Expected& e : panel) {
    EXPECT_EQ(graphics_text_at(screen(), e.row, e.column, static_cast<int>(e.text.size())), e.text)
        << "row " << e.row << ", column " << e.column;
  }
  EXPECT_EQ(graphics_text_at(screen(), 7, 31, 5), "     ") << "the score field is the play loop's";
  EXPECT_EQ(graphics_text_at(screen(), 1, 40, 1), "?") << "column 40 of the title row is not written";
}

TEST_F(PlayScreen, SingleMazeHeaderBlanksTheModeLabelAndPrintsTheName) {
  print_maze_header(screen(), "EASY TARGET       ", false);
  // The name is 18 characters wide and fills columns 12 to 29; the "?" at either end shows that
  // columns 11 and 30 are left alone.
  EXPECT_EQ(graphics_text_at(screen(), 23, 11, 20), "?EASY TARGET       ?");
  EXPECT_EQ(graphics_text_at(screen(), 16, 1, 13), "            ?");
}

TEST_F(PlayScreen, MultiLevelHeaderPrintsTheLabelOverTheOldName) {
  print_maze_header(screen(), "ULTIMATE CHALLENGE", true);
  // The trailing blanks matter here: "ROCKING HORSE" has 13 letters, and its five blanks wipe the
  // "LENGE" left by the longer name.
  print_maze_header(screen(), "ROCKING HORSE     ", true);
  EXPECT_EQ(graphics_text_at(screen(), 23, 12, 19), "ROCKING HORSE     ?");
  EXPECT_EQ(graphics_text_at(screen(), 16, 1, 12), "MULTI-LEVEL?");
}

}  // namespace
}  // namespace tp
