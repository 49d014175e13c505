#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/program.h"
#include "maze/maze_check.h"
#include "tests/support/game_run.h"
#include "tests/support/maze_solver.h"
#include "tests/support/screen_reading.h"
#include "tests/support/scripted_reads.h"
#include "tests/support/steered_game.h"
#include "tests/support/steering.h"
#include "tests/maze/broken_maze_files.h"

// A game with mazes of one's own in place of the ten, from the menus to the
// rating, on the headless machine.

namespace tp {
namespace {

using testing::graphics_text_at;

constexpr char kPointer = 26;

MazeDescription maze_from(const std::string& file) {
  std::ifstream in(std::string(TP_TEST_DATA) + "/../mazes/" + file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const MazeCheck check = check_maze(text.str());
  if (!std::holds_alternative<ProvedMaze>(check)) ADD_FAILURE() << maze_check_line(file, check);
  return std::holds_alternative<ProvedMaze>(check) ? std::get<ProvedMaze>(check).file.maze : MazeDescription{};
}

const std::vector<MazeDescription>& two_mazes() {
  static const std::vector<MazeDescription> mazes = lettered_mazes({maze_from("zigzag.maze"), maze_from("spiral.maze")});
  return mazes;
}

TEST(OwnMazes, AreOfferedUnderTheirLettersAndTheChosenOneIsPlayedToAPerfectRating) {
  testing::GameRun run;
  testing::ScriptedReads reads;
  run.services().keyboard.add_hook(reads);
  // C and j are no mazes of these two; they are ignored like any other key.
  run.type({"y", " ", "n", "e", "C", "j", "b"});
  testing::steer_to_the_goal(run, reads);
  ASSERT_TRUE(run.run([&] { run_program(run.game, run.services(), two_mazes()); }));
  EXPECT_TRUE(run.ran_out_of_keys()) << run.stop_reason;

  ASSERT_EQ(run.waits.size(), 9u);
  const Screen& menu = run.waits.at(4).screen;
  EXPECT_EQ(graphics_text_at(menu, 8, 5, 34), "     Z = MULTI-LEVEL MAZE         ");
  EXPECT_EQ(graphics_text_at(menu, 10, 5, 24), "  A = ZIGZAG            ");
  EXPECT_EQ(graphics_text_at(menu, 11, 5, 24), "  B = SPIRAL STAIRS     ");
  for (int row = 12; row <= 19; ++row) EXPECT_EQ(graphics_text_at(menu, row, 5, 24), std::string(24, ' ')) << row;
  EXPECT_EQ(graphics_text_at(run.waits.at(6).screen, 11, 5, 24), "  B = SPIRAL STAIRS     ") << "C changed nothing";
  ASSERT_TRUE(run.waits.at(4).reading);
  EXPECT_EQ(run.waits.at(4).reading->kind, ReadMode::Kind::maze_letter);
  EXPECT_EQ(run.waits.at(4).reading->choices,
            (std::vector<ReadMode::Choice>{{'Z', "MULTI-LEVEL MAZE"}, {'A', "ZIGZAG"}, {'B', "SPIRAL STAIRS"}}))
      << "the menu takes only the letters of these two";

  const Screen& maze = run.waits.at(7).screen;
  EXPECT_EQ(graphics_text_at(maze, 23, 12, 18), "SPIRAL STAIRS     ");
  EXPECT_EQ(graphics_text_at(maze, 16, 1, 11), std::string(11, ' ')) << "the single-maze label";
  const Screen& rating = run.waits.at(8).screen;
  EXPECT_EQ(graphics_text_at(rating, 10, 28, 12), std::string(1, kPointer) + "100-PERFECT");
  EXPECT_EQ(graphics_text_at(rating, 18, 29, 11), "PLAY AGAIN?");
  EXPECT_EQ(run.game.score, 100);
  EXPECT_EQ(run.game.goal_reached, 1);
}

// Z plays them all in the order given, with the score carried, and the game
// ends after the last of them.
TEST(OwnMazes, MakeTheMultiLevelGameInTheirOrder) {
  std::vector<std::string> names;
  const testing::SteeredGame played = testing::play_steered(
      {"y", " ", "n", "E", "z"},
      [&](const testing::MazeStart& start) {
        names.push_back(graphics_text_at(start.maze, 23, 12, 18));
        EXPECT_EQ(graphics_text_at(start.maze, 16, 1, 11), "MULTI-LEVEL");
        return testing::solve(start);
      },
      two_mazes());
  EXPECT_EQ(played.reason, "waiting for a key");
  EXPECT_EQ(names, (std::vector<std::string>{"ZIGZAG            ", "SPIRAL STAIRS     "}));
  EXPECT_EQ(played.mazes_played, 2);
  EXPECT_EQ(played.game.level_number, 3);
  EXPECT_EQ(played.game.score, 100);
}

// A maze of one's own may draw left of the frame, under the panel (x 40-89):
// what it drew there goes when the next maze of the multi-level game begins,
// which then looks as it does when it is the first.
TEST(OwnMazes, LeaveNothingUnderThePanelForTheNextMazeOfTheMultiLevelGame) {
  const MazeCheck edge = check_maze(testing::kOnTheEdge);
  ASSERT_TRUE(std::holds_alternative<ProvedMaze>(edge)) << maze_check_line("edge", edge);
  auto starts_of = [](const std::vector<MazeDescription>& mazes) {
    std::vector<Screen> starts;
    const testing::SteeredGame played = testing::play_steered(
        {"y", " ", "n", "E", "z"},
        [&](const testing::MazeStart& start) {
          starts.push_back(start.maze);
          return testing::solve(start);
        },
        lettered_mazes(mazes));
    EXPECT_EQ(played.reason, "waiting for a key");
    return starts;
  };
  const MazeDescription& on_the_edge = std::get<ProvedMaze>(edge).file.maze;
  const std::vector<Screen> after_the_edge = starts_of({on_the_edge, maze_from("spiral.maze"), maze_from("zigzag.maze")});
  const std::vector<Screen> spiral_first = starts_of({maze_from("spiral.maze"), maze_from("zigzag.maze")});
  ASSERT_EQ(after_the_edge.size(), 3u);
  ASSERT_EQ(spiral_first.size(), 2u);
  EXPECT_EQ(after_the_edge[0].read_pixel(40, 35), 2) << "the box under the panel was drawn";
  EXPECT_EQ(after_the_edge[0].read_pixel(65, 80), 2);
  for (std::size_t maze = 0; maze < 2; ++maze) {
    int differing = 0;
    for (int y = 0; y < Screen::kGraphicsHeight; ++y)
      for (int x = 0; x < Screen::kGraphicsWidth; ++x)
        differing += after_the_edge[maze + 1].read_pixel(x, y) != spiral_first[maze].read_pixel(x, y);
    EXPECT_EQ(differing, 0) << "maze " << maze + 2 << " after ON THE EDGE";
  }
}

// One maze of one's own alone: A is the only maze, and Z plays it once.
TEST(OwnMazes, CanBeASingleMazeWhoseMultiLevelGameIsThatMaze) {
  int mazes = 0;
  const testing::SteeredGame played = testing::play_steered(
      {"y", " ", "n", "E", "Z"},
      [&](const testing::MazeStart& start) {
        ++mazes;
        return testing::solve(start);
      },
      lettered_mazes({maze_from("first_steps.maze")}));
  EXPECT_EQ(mazes, 1);
  EXPECT_EQ(played.game.level_number, 2);
  EXPECT_EQ(played.game.score, 100);
}

}  // namespace
}  // namespace tp
