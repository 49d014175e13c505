#include <gtest/gtest.h>

#include <string>

#include "frontend/program.h"
#include "tests/support/game_run.h"
#include "tests/support/maze_solver.h"
#include "tests/support/screen_reading.h"
#include "tests/support/scripted_reads.h"
#include "tests/support/steering.h"

namespace tp {
namespace {

using testing::graphics_text_at;
using testing::text_screen_row;

constexpr char kPointer = 26;

// The whole program, from the colour question to the player's leaving.
class Program : public ::testing::Test {
 protected:
  void SetUp() override { run.services().keyboard.add_hook(reads); }

  void steer_to_the_goal() { testing::steer_to_the_goal(run, reads); }
  void play() {
    ASSERT_TRUE(run.run([&] { run_program(run.game, run.services()); }));
  }
  const Screen& wait_screen(std::size_t i) { return run.waits.at(i).screen; }

  testing::GameRun run;
  testing::ScriptedReads reads;
};

TEST_F(Program, APlayerPlaysAMazeToTheGoalThenTheMultiLevelGameAndLeaves) {
  run.type({"y", "x", "n", "c", "a"});
  steer_to_the_goal();
  std::size_t first_rating_tone = 0;
  run.then([&] {
    first_rating_tone = run.machine.platform.tones().size();
    run.machine.platform.press("y");
  });
  run.then([&] {
    EXPECT_EQ(run.game.delay_count, 0) << "the level menu comes again";
    EXPECT_EQ(run.game.play_mode, "");
    EXPECT_EQ(run.game.level_number, 0);
    run.machine.platform.press("e");
  });
  run.type_together({"z", "q"});
  run.type({"n"});
  play();

  EXPECT_TRUE(run.ended_the_program()) << run.stop_reason;
  ASSERT_EQ(run.waits.size(), 10u);
  // Wait 5 is the maze's first key; wait 6 the first rating's question.
  const Screen& maze_a = wait_screen(5);
  EXPECT_EQ(graphics_text_at(maze_a, 23, 12, 18), "ROCKING HORSE     ");
  EXPECT_EQ(graphics_text_at(maze_a, 7, 31, 5), " 100 ");
  const Screen& first_rating = wait_screen(6);
  EXPECT_EQ(graphics_text_at(first_rating, 10, 28, 12), std::string(1, kPointer) + "100-PERFECT");
  EXPECT_EQ(graphics_text_at(first_rating, 18, 29, 11), "PLAY AGAIN?");
  EXPECT_EQ(first_rating.background(), 1);
  EXPECT_EQ(first_rating_tone, 110u) << "band 5's tune, and no wall was hit";

  const Screen& level_menu = wait_screen(7);
  EXPECT_EQ(graphics_text_at(level_menu, 10, 28, 1), " ") << "the pointer is blanked";
  EXPECT_EQ(graphics_text_at(level_menu, 18, 29, 11), "           ") << "the question is blanked";
  const Screen& second_rating = wait_screen(9);
  EXPECT_EQ(graphics_text_at(second_rating, 14, 28, 11), std::string(1, kPointer) + "0 -24-BAD!");
  EXPECT_EQ(graphics_text_at(second_rating, 16, 1, 11), "MULTI-LEVEL");
  EXPECT_EQ(graphics_text_at(second_rating, 7, 31, 5), " 0   ");
  EXPECT_EQ(run.machine.platform.tones().size(), 110u + 122u) << "the quit came before any wall";

  const Screen& last = run.screen();
  EXPECT_EQ(last.mode(), ScreenMode::text);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(text_screen_row(last, row), std::string(80, ' ')) << row;
}

TEST_F(Program, TheTitleScreensComeOnlyOnce) {
  run.type({"n", " ", "y", "a", "b", "b", "f", "Q", "Y"});
  play();
  ASSERT_EQ(run.waits.size(), 10u);
  EXPECT_EQ(wait_screen(1).background(), 0);
  EXPECT_EQ(graphics_text_at(wait_screen(3), 3, 2, 36), "  The object of this game is to find");
  // After the play-again the level menu, not the title, and the old level gone.
  EXPECT_EQ(graphics_text_at(wait_screen(9), 3, 2, 35), "  Select the level of play, which  ");
  EXPECT_EQ(run.game.delay_count, 0);
}

}  // namespace
}  // namespace tp
