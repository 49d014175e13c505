#include <gtest/gtest.h>

#include <map>
#include <string>

#include "frontend/program.h"
#include "frontend/title_screens.h"
#include "support/game_run.h"
#include "support/screen_reading.h"

namespace tp {
namespace {

using testing::graphics_row_text;
using testing::graphics_text_at;

// The screen as the player reads it: every line of the table at its place.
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
  expect_lines_shown(title, title_texts::title_screen());
  EXPECT_EQ(graphics_text_at(title, 3, 2, 36), "           Version 1.2              ");
  EXPECT_EQ(graphics_text_at(title, 23, 2, 35), "others. Thank you. PRESS ANY KEY...");
  EXPECT_EQ(graphics_row_text(title, 19), std::string(40, ' '));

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
  expect_lines_shown(page_1, title_texts::instruction_page_1());
  EXPECT_EQ(graphics_text_at(page_1, 1, 10, 20), "*** TRUNDLEPATHS ***") << "row 1 keeps the title";
  EXPECT_EQ(graphics_row_text(page_1, 12, 1, 39).substr(0, 36), " the easiest maze and progresses to ");
  EXPECT_EQ(graphics_text_at(page_1, 23, 5, 33), "MORE TO FOLLOW ...  PRESS ANY KEY");
  EXPECT_EQ(graphics_row_text(page_1, 2), std::string(40, ' ')) << "the question's row is blanked";

  const Screen& page_2 = screen_at(3);
  expect_lines_shown(page_2, title_texts::instruction_page_2());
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
  expect_lines_shown(screen_at(1), title_texts::instruction_page_1());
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
