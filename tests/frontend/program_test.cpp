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
  // The hook has to be in place before the run, since steering hands its keys to the game through
  // it.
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
  // The count is taken while the first rating waits, because the list of tones goes on growing: it
  // holds 110 here and 232 at the end.
  run.then([&] {
    first_rating_tone = run.machine.platform.tones().size();
    run.machine.platform.press("y");
  });
  // These checks run during the wait at the level menu; the "e" that follows sets a new delay
  // count.
  run.then([&] {
    EXPECT_EQ(run.game.delay_count, 0) << "the level menu comes again";
    EXPECT_EQ(run.game.play_mode, "");
    EXPECT_EQ(run.game.level_number, 0);
    run.machine.platform.press("e");
  });
  // Both keys are pressed at the maze menu's wait. The multi-level game has no key wait of its
  // own, so "q" must already be in the buffer for play to read it; scripted separately, it would
  // go to the rating's question.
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

// The machine hears what each wait reads, once a screen: a key the screen
// ignores tells nothing new, so a pad's choice on a menu stays where it was.
TEST_F(Program, EveryWaitTellsTheMachineWhatItReads) {
  using Kind = ReadMode::Kind;
  run.type({"y", " ", "y", " ", " ", "x", "c", "1", "a"});
  steer_to_the_goal();
  run.type({"7", "n"});
  play();
  EXPECT_TRUE(run.ended_the_program()) << run.stop_reason;
  const Kind at_each_wait[] = {Kind::yes_no,       Kind::any_key,     Kind::yes_no,      Kind::any_key,
                               Kind::any_key,      Kind::level_letter, Kind::level_letter, Kind::maze_letter,
                               Kind::maze_letter, Kind::play,        Kind::yes_no,      Kind::yes_no};
  ASSERT_EQ(run.waits.size(), std::size(at_each_wait));
  for (std::size_t i = 0; i < run.waits.size(); ++i) {
    ASSERT_TRUE(run.waits[i].reading) << "wait " << i;
    EXPECT_EQ(run.waits[i].reading->kind, at_each_wait[i]) << "wait " << i;
  }
  std::vector<Kind> told;
  for (const ReadMode& mode : run.machine.platform.read_modes()) told.push_back(mode.kind);
  EXPECT_EQ(told, (std::vector<Kind>{Kind::yes_no, Kind::any_key, Kind::yes_no, Kind::any_key, Kind::any_key,
                                     Kind::level_letter, Kind::maze_letter, Kind::play, Kind::none, Kind::yes_no}));

  const std::vector<ReadMode::Choice> levels{
      {'A', "NOVICE"}, {'B', "AMATEUR"}, {'C', "ROAMER"}, {'D', "ASSISTANT"}, {'E', "EXPERT"}};
  EXPECT_EQ(run.waits[5].reading->choices, levels);
  const std::vector<ReadMode::Choice> mazes{{'Z', "MULTI-LEVEL MAZE"}, {'A', "ROCKING HORSE"},
                                            {'B', "EASY TARGET"},      {'C', "BUILDING BLOCK"},
                                            {'D', "TEST PATTERN"},     {'E', "CIRCLE CIRCLE"},
                                            {'F', "TRAIL BLAZER"},     {'G', "GETTING THERE"},
                                            {'H', "POINTING THE WAY"}, {'I', "STAIR STEPPING"},
                                            {'J', "ULTIMATE CHALLENGE"}};
  EXPECT_EQ(run.waits[7].reading->choices, mazes);
  for (std::size_t i : {0u, 1u, 9u, 10u}) EXPECT_TRUE(run.waits[i].reading->choices.empty()) << "wait " << i;
}

// A machine without a colour screen says so and ends at any key.
TEST(ProgramOnAMonochromeMachine, ReadsAnyKeyAtItsMessage) {
  HeadlessPlatform::Options monochrome;
  monochrome.colour_graphics = false;
  testing::GameRun run(monochrome);
  run.type({testing::kCursorUp});
  ASSERT_TRUE(run.run([&] { run_program(run.game, run.services()); }));
  ASSERT_EQ(run.waits.size(), 1u);
  EXPECT_EQ(run.machine.platform.read_modes(), (std::vector<ReadMode>{ReadMode{ReadMode::Kind::any_key, {}}}));
}

TEST_F(Program, TheTitleScreensComeOnlyOnce) {
  // Nine keys answer waits 0 to 8, and the run stops at wait 9, the screen that follows the "Y" to
  // play again.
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
