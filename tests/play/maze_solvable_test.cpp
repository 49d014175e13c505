#include <gtest/gtest.h>

#include <string>

#include "maze/maze_catalogue.h"
#include "maze/show_maze.h"
#include "play/game_state.h"
#include "play/play_loop.h"
#include "tests/support/maze_screen.h"
#include "tests/support/maze_solver.h"
#include "tests/support/scripted_reads.h"

namespace tp {
namespace {

class EveryMaze : public testing::BlankMazeScreen, public ::testing::WithParamInterface<int> {};

INSTANTIATE_TEST_SUITE_P(Catalogue, EveryMaze, ::testing::Range(1, kMazeCount + 1),
                         [](const auto& info) { return std::string(1, static_cast<char>('A' + info.param - 1)); });

// The ball can reach the goal from the start point without touching a wall,
// moving only where the play loop's own wall test lets it.
TEST_P(EveryMaze, CanBeFinishedWithoutTouchingAWall) {
  show_maze(screen(), GetParam());
  const auto solution = testing::solve_maze(screen());
  ASSERT_TRUE(solution.has_value()) << "no way to the goal";
  EXPECT_FALSE(testing::ball_at_goal(screen(), play_layout::kStartX, play_layout::kStartY));
  EXPECT_TRUE(testing::ball_at_goal(screen(), solution->end_x, solution->end_y));
  RecordProperty("steps", static_cast<int>(solution->moves.size()));
  RecordProperty("key_changes", solution->key_changes());
}

// The shortest way, played through the play loop with its keys given at the
// reads where they are due, reaches the goal with every point kept.
TEST_P(EveryMaze, IsFinishedByThePlayLoopAlongTheShortestWayWithAFullScore) {
  show_maze(screen(), GetParam());
  const auto solution = testing::solve_maze(screen());
  ASSERT_TRUE(solution.has_value());

  testing::ScriptedReads keys(testing::solution_keys(*solution, machine.services.keyboard.reads_made()));
  machine.services.keyboard.add_hook(keys);
  GameState game;
  game.play_mode = kSingleMaze;
  game.delay_count = 2;
  const std::uint64_t reads_before = machine.services.keyboard.reads_made();

  EXPECT_EQ(play_loop(game, machine.services), PlayOutcome::maze_over);
  EXPECT_EQ(game.goal_reached, 1);
  EXPECT_EQ(game.score, 100);
  EXPECT_TRUE(machine.platform.tones().empty()) << "a wall was hit";
  EXPECT_EQ(game.ball_x, solution->end_x);
  EXPECT_EQ(game.ball_y, solution->end_y);
  // The key wait, then one poll for every step.
  EXPECT_EQ(machine.services.keyboard.reads_made() - reads_before, solution->moves.size() + 1);
}

using MazeSolver = testing::BlankMazeScreen;

// The search must fail where the ball cannot pass: a wall across the corridor,
// and a passage only 2 pixels wide, too narrow for the ball's side pixels.
TEST_F(MazeSolver, FindsNoWayPastAWallAcrossTheCorridor) {
  show_maze(screen(), 1);
  screen().draw_line(60, 155, 60, 160, 2);
  EXPECT_FALSE(testing::solve_maze(screen()).has_value());
}

TEST_F(MazeSolver, FindsNoWayThroughAPassageTwoPixelsWide) {
  show_maze(screen(), 1);
  screen().fill_box(60, 156, 60, 157, 2);
  EXPECT_FALSE(testing::solve_maze(screen()).has_value());
  screen().fill_box(60, 156, 60, 157, 0);
  screen().plot_point(60, 156, 2);  // leaves y 157-159: three pixels, enough
  EXPECT_TRUE(testing::solve_maze(screen()).has_value());
}

}  // namespace
}  // namespace tp
