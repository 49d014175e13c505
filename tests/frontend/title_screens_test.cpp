#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "frontend/program.h"
#include "frontend/title_screens.h"
#include "tests/support/game_run.h"
#include "tests/support/png_file.h"
#include "tests/support/screen_reading.h"

namespace tp {
namespace {

using testing::graphics_row_text;
using testing::graphics_text_at;

// The screen pixel for pixel, palette included, as the headless program
// showed it at the same key wait: the golden screens and the keys that lead
// to them are in tests/frontend/screens (scripts/make_golden_screens.sh makes
// them). A failure names the first pixel off and the text row it lies in.
::testing::AssertionResult shows_golden(const Screen& screen, const std::string& name) {
  const testing::ReadPng golden = testing::read_png(std::string(TP_TEST_DATA) + "/frontend/screens/" + name + ".png");
  if (!golden.ok) return ::testing::AssertionFailure() << "the golden screen " << name << ".png cannot be read";
  const testing::PictureCopy shown = testing::copy_picture(screen);
  if (golden.width != shown.width || golden.height != shown.height) {
    return ::testing::AssertionFailure() << name << " is " << golden.width << " x " << golden.height
                                         << ", the screen " << shown.width << " x " << shown.height;
  }
  for (std::size_t i = 0; i < shown.pixels.size(); ++i) {
    if (golden.pixels[i] == shown.pixels[i]) continue;
    const int x = static_cast<int>(i) % shown.width;
    const int y = static_cast<int>(i) / shown.width;
    const int row = y / 8 + 1;
    return ::testing::AssertionFailure() << name << ": pixel (" << x << ", " << y << ") is colour "
                                         << int{shown.pixels[i]} << ", not " << int{golden.pixels[i]} << "; row "
                                         << row << " reads \"" << graphics_row_text(screen, row) << "\"";
  }
  const std::size_t used = std::min(golden.palette.size(), shown.palette.size());
  for (std::size_t colour = 0; colour < used; ++colour) {
    if (!(golden.palette[colour] == shown.palette[colour])) {
      return ::testing::AssertionFailure() << name << ": colour " << colour << " is "
                                           << testing::describe(shown.palette[colour]) << ", not "
                                           << testing::describe(golden.palette[colour]);
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(TitleScreen, OurOwnLinesKeepTheirRowsColumnsAndLengths) {
  // Maps a row to its required column and text length. The wording on these rows may change as
  // long as both numbers stay the same.
  const std::map<int, std::pair<int, std::size_t>> free_rows = {
      {4, {2, 36}},  {5, {2, 37}},  {6, {2, 37}},  {7, {2, 37}},  {9, {2, 35}},  {10, {2, 35}},
      {11, {2, 35}}, {12, {2, 36}}, {13, {2, 35}}, {14, {2, 35}}, {15, {2, 35}}, {16, {2, 36}},
      {17, {2, 35}}, {18, {2, 35}}, {20, {5, 35}}, {21, {5, 35}},
  };
  std::map<int, int> seen;
  for (const TextLine& line : title_texts::title_screen()) {
    ++seen[line.row];
    // The last cell used is column + length - 1. Row 20 starts at column 5 with 35 characters and
    // ends at 39, the furthest allowed. This applies to every line in the table, including rows
    // such as 1 and 3 that are not in free_rows.
    EXPECT_LE(line.column + static_cast<int>(line.text.size()) - 1, 39) << "row " << line.row << " reaches column 40";
    const auto it = free_rows.find(line.row);
    if (it == free_rows.end()) continue;
    EXPECT_EQ(line.column, it->second.first) << "row " << line.row;
    EXPECT_EQ(line.text.size(), it->second.second) << "row " << line.row;
  }
  // Catches both a lost and a doubled row. For a row that never appeared, seen[row] creates a
  // zero, which then fails the comparison with 1.
  for (const auto& [row, place] : free_rows) EXPECT_EQ(seen[row], 1) << "row " << row;
}

// The player on the title screen, the instruction question, and the pages.
class TitleRun : public ::testing::Test {
 protected:
  // Queue the keys before calling this: the run goes on until the program wants a key that is not
  // there.
  void play() {
    run.run([&] { run_program(run.game, run.services()); });
  }
  // The waits after the colour question's.
  const Screen& screen_at(std::size_t wait) { return run.waits.at(wait + 1).screen; }
  // Owns the recorded waits; the references handed out by screen_at point into it.
  testing::GameRun run;
};

TEST_F(TitleRun, TitleScreenShowsItsLinesAndAnyKeyLeavesIt) {
  run.type({"y", testing::kF1});
  play();
  EXPECT_TRUE(shows_golden(screen_at(0), "title"));
  EXPECT_TRUE(shows_golden(screen_at(1), "instruction_question")) << "the title is wiped";
}

TEST_F(TitleRun, YesShowsBothPagesAndAnyKeyTurnsThem) {
  run.type({"y", "x", "y", testing::kCursorLeft, testing::kF1});
  play();
  // Row 1 keeps the title; nothing of the question, or of page 1 on page 2, is left.
  EXPECT_TRUE(shows_golden(screen_at(2), "instructions_1"));
  EXPECT_TRUE(shows_golden(screen_at(3), "instructions_2"));

  const Screen& level_menu = screen_at(4);
  EXPECT_EQ(graphics_text_at(level_menu, 3, 2, 35), "  Select the level of play, which  ");
}

TEST_F(TitleRun, NoGoesStraightToTheLevelMenuWithTheQuestionBlanked) {
  run.type({"y", "x", "n"});
  play();
  const Screen& level_menu = screen_at(2);
  EXPECT_EQ(graphics_text_at(level_menu, 3, 2, 35), "  Select the level of play, which  ");
  // The menu writes on the row where the question stood, so all 40 columns are compared to catch
  // leftovers on either side of the new text.
  EXPECT_EQ(graphics_row_text(level_menu, 12), "            B = AMATEUR                 ") << "no trace of the question";
}

TEST_F(TitleRun, OtherKeysAtTheInstructionQuestionChangeNothing) {
  run.type({"y", "x", testing::kCursorUp, "Q", "1", extended_key('n'), "N"});
  play();
  const testing::PictureCopy question = testing::copy_picture(screen_at(1));
  // Wait 1 is the question as first shown, and waits 2 to 5 follow the four ignored keys, the last
  // being an extended key with the code of 'n'. The plain N then leads to wait 6.
  for (std::size_t i = 2; i <= 5; ++i) EXPECT_EQ(testing::copy_picture(screen_at(i)), question) << "wait " << i;
  EXPECT_EQ(graphics_text_at(screen_at(6), 3, 2, 35), "  Select the level of play, which  ");
}

TEST_F(TitleRun, SecondKeyTypedWithTheFirstAnswersTheQuestion) {
  run.type({"y"});
  run.type_together({" ", "y"});
  play();
  EXPECT_TRUE(shows_golden(screen_at(1), "instructions_1"));
}

TEST_F(TitleRun, SecondKeyThatIsNoAnswerIsIgnoredAtTheQuestion) {
  run.type({"y"});
  run.type_together({" ", "Q"});
  play();
  EXPECT_TRUE(shows_golden(screen_at(1), "instruction_question"));
}

TEST_F(TitleRun, TwoKeysOnTheLastPageLeaveItAndAnswerTheLevelMenu) {
  run.type({"y", "x", "y", "x"});
  // The x leaves page 2 and the pending c answers the level menu without a wait. Screen 4, the
  // level menu in the test with single keys, is therefore the maze menu here, and delay_count
  // shows the level that c has set.
  run.type_together({"x", "c"});
  play();
  const Screen& maze_menu = screen_at(4);
  EXPECT_EQ(graphics_text_at(maze_menu, 8, 5, 34), "     Z = MULTI-LEVEL MAZE         ");
  EXPECT_EQ(run.game.delay_count, 50);
}

}  // namespace
}  // namespace tp
