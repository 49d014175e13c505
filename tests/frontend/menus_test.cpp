#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/menus.h"
#include "tests/support/game_run.h"
#include "tests/support/screen_reading.h"

namespace tp {
namespace {

using testing::graphics_row_text;
using testing::graphics_text_at;

// The menus on a graphics screen left as the instruction pages leave it; each
// maze is a corridor with the goal under the ball, so a game is over at once.
class Menus : public ::testing::Test {
 protected:
  // With colour 2 everywhere, a cell the menus leave alone reads back as "?", which tells
  // untouched cells from blanked ones.
  void SetUp() override {
    run.screen().enter_graphics_mode();
    run.screen().fill_box(0, 0, 319, 199, 2);
  }
  // The drawing callback clears a strip of colour 0 and puts one point of colour 1 in it as the
  // goal. It runs once per maze and overwrites the saved play mode and delay count, so after a
  // multi-level game they belong to the last maze.
  void play() {
    run.run([&] {
      start_new_game(run.game, run.services(), [this](Screen& s, int number) {
        drawn.push_back(number);
        play_mode_when_drawn = run.game.play_mode;
        delay_when_drawn = run.game.delay_count;
        s.fill_box(41, 150, 60, 165, 0);
        s.plot_point(42, 157, 1);
      });
    });
  }
  const Screen& level_menu() { return run.waits.at(0).screen; }
  // Wait 1 is the maze menu only if the first key picks a level; a refused key adds another wait
  // at the level menu.
  const Screen& maze_menu() { return run.waits.at(1).screen; }

  testing::GameRun run;
  std::vector<int> drawn;
  std::string play_mode_when_drawn;
  // No level sets -1, so this value means that no maze was drawn.
  int delay_when_drawn = -1;
};

TEST_F(Menus, LevelMenuShowsItsLinesOverBlankedPlayRows) {
  play();
  const Screen& menu = level_menu();
  const std::pair<int, std::string> lines[] = {
      {1, "?????????*** TRUNDLEPATHS ***??????????"},
      {3, "   Select the level of play, which     "},
      {4, " equates to the speed of the ball      "},
      {5, " thru the maze by pressing the letter  "},
      {6, " next to your choice.                  "},
      {10, "            A = NOVICE                 "},
      {12, "            B = AMATEUR                "},
      {14, "            C = ROAMER                 "},
      {16, "            D = ASSISTANT              "},
      {18, "            E = EXPERT                 "},
      {20, "                                       "},
  };
  for (const auto& [row, text] : lines) EXPECT_EQ(graphics_row_text(menu, row, 1, 39), text) << "row " << row;
  EXPECT_EQ(graphics_text_at(menu, 24, 1, 1), "?") << "row 24 is not blanked";
  EXPECT_EQ(graphics_text_at(menu, 5, 40, 1), "?") << "column 40 is not blanked";
}

TEST_F(Menus, MazeMenuListsTheGameAndTheTenMazesByName) {
  run.type({"a"});
  play();
  const Screen& menu = maze_menu();
  const std::pair<int, std::string> lines[] = {
      {3, "   Select the game or the maze you     "},
      {4, " want to play by pressing the letter   "},
      {5, " next to the game or maze.             "},
      {6, "                                       "},
      {8, "         Z = MULTI-LEVEL MAZE          "},
      {10, "      A = ROCKING HORSE                "},
      {11, "      B = EASY TARGET                  "},
      {12, "      C = BUILDING BLOCK               "},
      {13, "      D = TEST PATTERN                 "},
      {14, "      E = CIRCLE CIRCLE                "},
      {15, "      F = TRAIL BLAZER                 "},
      {16, "      G = GETTING THERE                "},
      {17, "      H = POINTING THE WAY             "},
      {18, "      I = STAIR STEPPING               "},
      {19, "      J = ULTIMATE CHALLENGE           "},
      {20, "                                       "},
  };
  // Whole rows are compared so that leftovers of the level menu show: its row 6 held text, and
  // here that row must be blank.
  for (const auto& [row, text] : lines) EXPECT_EQ(graphics_row_text(menu, row, 1, 39), text) << "row " << row;
  EXPECT_EQ(graphics_text_at(menu, 1, 10, 20), "*** TRUNDLEPATHS ***");
}

struct LevelKey {
  KeyString key;
  int delay_count;
};

class LevelKeys : public Menus, public ::testing::WithParamInterface<LevelKey> {};

TEST_P(LevelKeys, SetTheSpeedOfTheBall) {
  run.type({GetParam().key, "A", testing::kCursorRight});
  play();
  EXPECT_EQ(delay_when_drawn, GetParam().delay_count);
}

// The prefix is empty, so the tests are named LevelKeys.SetTheSpeedOfTheBall/0 to /9.
INSTANTIATE_TEST_SUITE_P(, LevelKeys,
                         ::testing::Values(LevelKey{"A", 100}, LevelKey{"a", 100}, LevelKey{"B", 75}, LevelKey{"b", 75},
                                           LevelKey{"C", 50}, LevelKey{"c", 50}, LevelKey{"D", 25}, LevelKey{"d", 25},
                                           LevelKey{"E", 2}, LevelKey{"e", 2}));

TEST_F(Menus, OtherKeysAtTheLevelMenuChangeNothing) {
  // The six refused keys go to waits 0 to 5, "e" answers wait 6, and the run stops at wait 7, the
  // maze menu.
  run.type({"F", "z", "1", testing::kCursorDown, testing::kF1, "Q", "e"});
  play();
  const testing::PictureCopy menu = testing::copy_picture(run.waits.at(0).screen);
  for (std::size_t i = 1; i <= 6; ++i) EXPECT_EQ(testing::copy_picture(run.waits.at(i).screen), menu) << "wait " << i;
  EXPECT_EQ(run.game.delay_count, 2);
  EXPECT_EQ(graphics_text_at(run.waits.at(7).screen, 8, 10, 18), "Z = MULTI-LEVEL MA");
}

TEST_F(Menus, OtherKeysAtTheMazeMenuChangeNothingAndKeepTheLevel) {
  // "c" answers wait 0 and the four refused keys waits 1 to 4, so wait 5 must still show the menu
  // when B comes. Taken as a level, B would have made the delay count 75 instead of 50.
  run.type({"c", "K", "1", testing::kCursorLeft, "Q", "B", testing::kCursorRight});
  play();
  const testing::PictureCopy menu = testing::copy_picture(maze_menu());
  for (std::size_t i = 2; i <= 5; ++i) EXPECT_EQ(testing::copy_picture(run.waits.at(i).screen), menu) << "wait " << i;
  EXPECT_EQ(drawn, std::vector<int>{2}) << "B is taken as the maze, not as a level";
  EXPECT_EQ(delay_when_drawn, 50);
  EXPECT_EQ(play_mode_when_drawn, "ON");
}

TEST_F(Menus, LetterStartsThatMazeAlone) {
  run.type({"d", "j", testing::kCursorRight});
  play();
  EXPECT_EQ(drawn, std::vector<int>{10});
  EXPECT_EQ(play_mode_when_drawn, "ON");
  EXPECT_EQ(graphics_text_at(run.screen(), 23, 12, 18), "ULTIMATE CHALLENGE");
  EXPECT_EQ(run.game.score, 100);
}

TEST_F(Menus, ZStartsTheMultiLevelGameAtMazeOneWithNoFurtherMenu) {
  // No key is given for the mazes: in this mode the ball sets off without one, and each goal is
  // reached at once.
  run.type({"b", "z"});
  play();
  EXPECT_EQ(drawn, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(play_mode_when_drawn, "OF");
  EXPECT_EQ(run.waits.size(), 2u) << "no wait after the maze menu";
  EXPECT_EQ(graphics_text_at(run.screen(), 16, 1, 11), "MULTI-LEVEL");
}

TEST_F(Menus, EveryGameStartsFromAFullReset) {
  run.game.score = 37;
  run.game.delay_count = 25;
  run.game.play_mode = "OF";
  run.game.level_number = 7;
  run.game.goal_reached = 1;
  run.game.last_key = "Q";
  run.game.background_colour = 1;
  run.game.palette_number = 7;
  // No key is typed, so the run stops at the level menu, and the reset has to come before that
  // first wait. Each field set above differs from its reset value.
  play();
  EXPECT_EQ(run.game.score, 0);
  EXPECT_EQ(run.game.delay_count, 0);
  EXPECT_EQ(run.game.play_mode, "");
  EXPECT_EQ(run.game.level_number, 0);
  EXPECT_EQ(run.game.goal_reached, 0);
  EXPECT_EQ(run.game.last_key, "");
  EXPECT_EQ(run.game.background_colour, 0);
  EXPECT_EQ(run.game.palette_number, 0);
  EXPECT_EQ(run.game.maze_names.at(0), "ROCKING HORSE     ");
  EXPECT_EQ(run.game.maze_names.at(9), "ULTIMATE CHALLENGE");
}

TEST_F(Menus, KeysTypedAheadAnswerBothMenus) {
  // These keys are in the buffer before the game starts, so no read has to wait, not even for the
  // maze's first key, and only waiting reads are recorded.
  run.type_ahead({"E", "h", testing::kCursorRight});
  play();
  EXPECT_TRUE(run.waits.empty());
  EXPECT_EQ(drawn, std::vector<int>{8});
  EXPECT_EQ(delay_when_drawn, 2);
}

}  // namespace
}  // namespace tp
