#include <gtest/gtest.h>

#include <map>
#include <string>

#include "frontend/program.h"
#include "frontend/title_screens.h"
#include "tests/support/game_run.h"
#include "tests/support/screen_reading.h"

namespace tp {
namespace {

using testing::graphics_row_text;
using testing::graphics_text_at;

// What the player reads, written out here so that a changed table shows.
constexpr TextLine kTitleShown[] = {
    {1, 10, "*** TRUNDLEPATHS ***"},
    {3, 2, "           Version 1.2              "},
    {4, 2, "   Made by the members of the Ball  "},
    {5, 2, "   Rollers Club, from the first maze "},
    {6, 2, "   drawn on squared paper to the last"},
    {7, 2, "   wall put in place at the keyboard."},
    {8, 2, "                                    "},
    {9, 2, "  If you enjoy this game and would "},
    {10, 2, "like to help the club make more of "},
    {11, 2, "them, please send a contribution of"},
    {12, 2, "your choice along with your name and"},
    {13, 2, "address to the club noticeboard.   "},
    {14, 2, "  Everyone who writes in will hear "},
    {15, 2, "about future versions of the game  "},
    {16, 2, "as soon as they are ready. Ideas for"},
    {17, 2, "new mazes and any suggestions are  "},
    {18, 2, "always welcome too.                "},
    {20, 5, "This game may be freely copied and "},
    {21, 5, "given away, but it may not be sold."},
    {22, 2, "Please copy this and share it with  "},
    {23, 2, "others. Thank you. PRESS ANY KEY..."},
};

constexpr TextLine kPage1Shown[] = {
    {3, 2, "  The object of this game is to find"},
    {4, 2, "your way through the maze(s) main-  "},
    {5, 2, "taining the best point level that   "},
    {6, 2, "you can.                            "},
    {8, 2, "  You can play the mazes individually"},
    {9, 2, "or you can play the multi-level game."},
    {11, 2, "  The multi-level game starts with  "},
    {12, 2, "the easiest maze and progresses to "},
    {13, 2, "the most difficult maze.           "},
    {15, 2, "  If you have 1 or more points when"},
    {16, 2, "you finish a maze in the multi-    "},
    {17, 2, "level version then you will drop   "},
    {18, 2, "thru to the next maze and continue."},
    {20, 2, "  If you have 0 or less then you   "},
    {21, 2, "start over with the beginning maze."},
    {23, 5, "MORE TO FOLLOW ...  PRESS ANY KEY"},
};

constexpr TextLine kPage2Shown[] = {
    {3, 2, "  You start the game(s) with 100   "},
    {4, 2, "points.  Using the cursor control  "},
    {5, 2, "keys you maneuver the ball thru the"},
    {6, 2, "maze(s) trying not to hit the walls."},
    {8, 2, "  The ball moves automatically, you"},
    {9, 2, "control only the direction.        "},
    {11, 2, "  One point is subtracted from your"},
    {12, 2, "score upon hitting a wall.         "},
    {14, 2, "  You must change directions immed-"},
    {15, 2, "iatlly upon hitting a wall because"},
    {16, 2, "the ball will continue trying to  "},
    {17, 2, "move and subtracting a point each "},
    {18, 2, "time it hits the wall.            "},
    {20, 2, "   GOOD LUCK !!  and   HAVE FUN !!"},
    {23, 5, "  PRESS ANY KEY TO CONTINUE .... "},
};

// The screen as the player reads it: every line at its place.
void expect_lines_shown(const Screen& screen, std::span<const TextLine> lines) {
  for (const TextLine& line : lines) {
    EXPECT_EQ(graphics_text_at(screen, line.row, line.column, static_cast<int>(line.text.size())), line.text)
        << "row " << line.row;
  }
}

TEST(TitleScreen, OurOwnLinesKeepTheirRowsColumnsAndLengths) {
  const std::map<int, std::pair<int, std::size_t>> free_rows = {
      {4, {2, 36}},  {5, {2, 37}},  {6, {2, 37}},  {7, {2, 37}},  {9, {2, 35}},  {10, {2, 35}},
      {11, {2, 35}}, {12, {2, 36}}, {13, {2, 35}}, {14, {2, 35}}, {15, {2, 35}}, {16, {2, 36}},
      {17, {2, 35}}, {18, {2, 35}}, {20, {5, 35}}, {21, {5, 35}},
  };
  std::map<int, int> seen;
  for (const TextLine& line : title_texts::title_screen()) {
    ++seen[line.row];
    EXPECT_LE(line.column + static_cast<int>(line.text.size()) - 1, 39) << "row " << line.row << " reaches column 40";
    const auto it = free_rows.find(line.row);
    if (it == free_rows.end()) continue;
    EXPECT_EQ(line.column, it->second.first) << "row " << line.row;
    EXPECT_EQ(line.text.size(), it->second.second) << "row " << line.row;
  }
  for (const auto& [row, place] : free_rows) EXPECT_EQ(seen[row], 1) << "row " << row;
}

// The player on the title screen, the instruction question, and the pages.
class TitleRun : public ::testing::Test {
 protected:
  void play() {
    run.run([&] { run_program(run.game, run.services()); });
  }
  // The waits after the colour question's.
  const Screen& screen_at(std::size_t wait) { return run.waits.at(wait + 1).screen; }
  testing::GameRun run;
};

TEST_F(TitleRun, TitleScreenShowsItsLinesAndAnyKeyLeavesIt) {
  run.type({"y", testing::kF1});
  play();
  const Screen& title = screen_at(0);
  expect_lines_shown(title, kTitleShown);
  EXPECT_EQ(graphics_text_at(title, 3, 2, 36), "           Version 1.2              ");
  EXPECT_EQ(graphics_text_at(title, 23, 2, 35), "others. Thank you. PRESS ANY KEY...");
  EXPECT_EQ(graphics_row_text(title, 19), std::string(40, ' '));
  for (int row : {2, 24, 25}) EXPECT_EQ(graphics_row_text(title, row), std::string(40, ' ')) << "row " << row;

  const Screen& question = screen_at(1);
  EXPECT_EQ(graphics_row_text(question, 1), "         *** TRUNDLEPATHS ***           ");
  EXPECT_EQ(graphics_row_text(question, 12), "    Would you like instrutions?  (Y/N)  ");
  for (int row = 2; row <= 25; ++row) {
    if (row == 12) continue;
    EXPECT_EQ(graphics_row_text(question, row), std::string(40, ' ')) << "the title is wiped: row " << row;
  }
}

TEST_F(TitleRun, YesShowsBothPagesAndAnyKeyTurnsThem) {
  run.type({"y", "x", "y", testing::kCursorLeft, testing::kF1});
  play();
  const Screen& page_1 = screen_at(2);
  expect_lines_shown(page_1, kPage1Shown);
  EXPECT_EQ(graphics_text_at(page_1, 1, 10, 20), "*** TRUNDLEPATHS ***") << "row 1 keeps the title";
  EXPECT_EQ(graphics_row_text(page_1, 12, 1, 39).substr(0, 36), " the easiest maze and progresses to ");
  EXPECT_EQ(graphics_text_at(page_1, 23, 5, 33), "MORE TO FOLLOW ...  PRESS ANY KEY");
  EXPECT_EQ(graphics_row_text(page_1, 2), std::string(40, ' ')) << "the question's row is blanked";

  const Screen& page_2 = screen_at(3);
  expect_lines_shown(page_2, kPage2Shown);
  EXPECT_EQ(graphics_text_at(page_2, 15, 2, 34), "iatlly upon hitting a wall because");
  EXPECT_EQ(graphics_row_text(page_2, 21), std::string(40, ' ')) << "nothing of page 1 is left";

  const Screen& level_menu = screen_at(4);
  EXPECT_EQ(graphics_text_at(level_menu, 3, 2, 35), "  Select the level of play, which  ");
}

TEST_F(TitleRun, NoGoesStraightToTheLevelMenuWithTheQuestionBlanked) {
  run.type({"y", "x", "n"});
  play();
  const Screen& level_menu = screen_at(2);
  EXPECT_EQ(graphics_text_at(level_menu, 3, 2, 35), "  Select the level of play, which  ");
  EXPECT_EQ(graphics_row_text(level_menu, 12), "            B = AMATEUR                 ") << "no trace of the question";
}

TEST_F(TitleRun, OtherKeysAtTheInstructionQuestionChangeNothing) {
  run.type({"y", "x", testing::kCursorUp, "Q", "1", extended_key('n'), "N"});
  play();
  const testing::PictureCopy question = testing::copy_picture(screen_at(1));
  for (std::size_t i = 2; i <= 5; ++i) EXPECT_EQ(testing::copy_picture(screen_at(i)), question) << "wait " << i;
  EXPECT_EQ(graphics_text_at(screen_at(6), 3, 2, 35), "  Select the level of play, which  ");
}

TEST_F(TitleRun, SecondKeyTypedWithTheFirstAnswersTheQuestion) {
  run.type({"y"});
  run.type_together({" ", "y"});
  play();
  expect_lines_shown(screen_at(1), kPage1Shown);
}

TEST_F(TitleRun, SecondKeyThatIsNoAnswerIsIgnoredAtTheQuestion) {
  run.type({"y"});
  run.type_together({" ", "Q"});
  play();
  EXPECT_EQ(graphics_text_at(screen_at(1), 12, 5, 34), "Would you like instrutions?  (Y/N)");
}

TEST_F(TitleRun, TwoKeysOnTheLastPageLeaveItAndAnswerTheLevelMenu) {
  run.type({"y", "x", "y", "x"});
  run.type_together({"x", "c"});
  play();
  const Screen& maze_menu = screen_at(4);
  EXPECT_EQ(graphics_text_at(maze_menu, 8, 5, 34), "     Z = MULTI-LEVEL MAZE         ");
  EXPECT_EQ(run.game.delay_count, 50);
}

}  // namespace
}  // namespace tp
