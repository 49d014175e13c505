#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "maze/maze_catalogue.h"
#include "maze/show_maze.h"
#include "play/maze_sequence.h"
#include "play/play_panel.h"
#include "tests/support/game_run.h"
#include "tests/support/maze_solver.h"
#include "tests/support/screen_reading.h"
#include "tests/support/scripted_reads.h"

namespace tp {
namespace {

using testing::graphics_text_at;

// Tiny mazes in the entry corridor, right at the start point (42, 157). Each
// first blanks its bit of corridor, which the multi-level game leaves alone.
enum class TinyMaze {
  goal,       // light blue under the ball's centre: over in the first step, no point lost
  one_point,  // a wall just ahead and the goal under the centre: one point lost
  dead_end,   // a wall just ahead and no goal: the points run out
};

void draw_tiny_maze(Screen& screen, TinyMaze maze) {
  screen.fill_box(41, 150, 60, 165, 0);
  if (maze != TinyMaze::dead_end) screen.plot_point(42, 157, 1);
  if (maze != TinyMaze::goal) screen.plot_point(44, 157, 2);
}

// A game that records which mazes were drawn and what the screen showed
// just before each was drawn.
class Sequence : public ::testing::Test {
 protected:
  void SetUp() override {
    screen().enter_graphics_mode();
    for (const MazeDescription& maze : maze_catalogue()) run.game.maze_names.at(maze.number - 1) = maze.name;
  }

  // `choose` picks the tiny maze for the nth drawing (counted from 0) of maze `number`.
  MazeDrawer drawer(std::function<TinyMaze(int drawing, int number)> choose) {
    return [this, choose](Screen& s, int number) {
      before_drawing.push_back(s);
      score_when_drawn.push_back(run.game.score);
      const int drawing = static_cast<int>(drawn.size());
      drawn.push_back(number);
      draw_tiny_maze(s, choose(drawing, number));
    };
  }
  MazeDrawer every_maze(TinyMaze maze) {
    return drawer([maze](int, int) { return maze; });
  }

  void play_multi_level(const MazeDrawer& draw) {
    run.game.play_mode = kMultiLevel;
    EXPECT_FALSE(run.run([&] { start_multi_level_game(run.game, run.services(), draw); }))
        << "the multi-level game waits for no key: " << run.stop_reason;
  }

  Screen& screen() { return run.screen(); }
  std::string score_field() { return graphics_text_at(screen(), 7, 31, 5); }

  testing::GameRun run;
  std::vector<int> drawn;
  std::vector<int> score_when_drawn;
  std::vector<Screen> before_drawing;
};

TEST_F(Sequence, SingleMazeBlanksTheRowsDrawsPanelAndHeaderThenPlaysToTheGoal) {
  screen().fill_box(0, 0, 319, 199, 2);
  run.game.play_mode = kSingleMaze;
  run.type({testing::kCursorRight});
  EXPECT_FALSE(run.run([&] { start_single_maze(run.game, run.services(), 'H', every_maze(TinyMaze::goal)); }));

  EXPECT_EQ(drawn, std::vector<int>{8});
  const Screen& shown = before_drawing.at(0);
  EXPECT_EQ(graphics_text_at(shown, 1, 10, 20), "*** TRUNDLEPATHS ***");
  EXPECT_EQ(graphics_text_at(shown, 3, 1, 39), "OBJECT: Get to the light blue square !!");
  EXPECT_EQ(graphics_text_at(shown, 23, 12, 18), "POINTING THE WAY  ");
  EXPECT_EQ(graphics_text_at(shown, 16, 1, 12), "            ");
  EXPECT_EQ(graphics_text_at(shown, 20, 1, 39), std::string(39, ' ')) << "the old picture is gone from rows 2-23";
  EXPECT_EQ(graphics_text_at(shown, 20, 40, 1), "?") << "column 40 keeps it";
  EXPECT_EQ(graphics_text_at(shown, 24, 1, 1), "?") << "row 24 keeps it";
  EXPECT_EQ(run.game.score, 100);
  EXPECT_EQ(score_field(), " 100 ");
}

TEST_F(Sequence, SingleMazeQuitAsTheFirstKeyEndsTheGameWithNoPoints) {
  run.game.play_mode = kSingleMaze;
  run.type({"q"});
  EXPECT_FALSE(run.run([&] { start_single_maze(run.game, run.services(), 'A', every_maze(TinyMaze::dead_end)); }));
  EXPECT_EQ(run.game.score, 0);
  EXPECT_EQ(score_field(), " 0   ");
  EXPECT_TRUE(run.machine.platform.tones().empty()) << "no step ran";
}

TEST_F(Sequence, SingleMazeWhosePointsRunOutEndsTheGameAtMinusOne) {
  run.game.play_mode = kSingleMaze;
  run.type({testing::kCursorRight});
  EXPECT_FALSE(run.run([&] { start_single_maze(run.game, run.services(), 'J', every_maze(TinyMaze::dead_end)); }));
  EXPECT_EQ(drawn, std::vector<int>{10});
  EXPECT_EQ(run.game.score, -1);
  EXPECT_EQ(run.machine.platform.tones().size(), 101u);
}

TEST_F(Sequence, MultiLevelGameWithPointsLeftPlaysTheTenMazesOnceEachInOrder) {
  play_multi_level(every_maze(TinyMaze::one_point));
  EXPECT_EQ(drawn, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(score_when_drawn, (std::vector<int>{100, 99, 98, 97, 96, 95, 94, 93, 92, 91}));
  EXPECT_EQ(run.game.score, 90);
  EXPECT_EQ(run.game.level_number, 11);
  EXPECT_EQ(score_field(), " 91  ") << "the field shows the score of the last step's start";
  for (int i = 0; i < 10; ++i) {
    const Screen& shown = before_drawing.at(static_cast<std::size_t>(i));
    EXPECT_EQ(graphics_text_at(shown, 23, 12, 18), maze_by_number(i + 1).name);
    EXPECT_EQ(graphics_text_at(shown, 16, 1, 12), "MULTI-LEVEL ");
  }
}

TEST_F(Sequence, MultiLevelGameThatIsQuitEndsAtOnceWithNoPoints) {
  const MazeDrawer tiny = every_maze(TinyMaze::one_point);
  play_multi_level([&](Screen& s, int number) {
    tiny(s, number);
    if (number == 5) run.machine.platform.press("Q");
  });
  EXPECT_EQ(drawn, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(run.game.score, 0);
  EXPECT_EQ(score_field(), " 0   ");
}

TEST_F(Sequence, MultiLevelGameQuitInTheFirstStepOfTheFirstMaze) {
  play_multi_level([&](Screen& s, int number) {
    drawn.push_back(number);
    draw_tiny_maze(s, TinyMaze::dead_end);
    run.machine.platform.press("q");
  });
  EXPECT_EQ(drawn, std::vector<int>{1});
  EXPECT_EQ(run.game.score, 0);
  EXPECT_EQ(run.machine.platform.tones().size(), 1u) << "the first step still ran into the wall";
}

// A maze that ends with no points left, whether run out or finished on 0,
// sends the player back to maze 1 with 100 points, however far the game got.
struct StartOver {
  const char* name;
  int maze;
  bool run_out;  // the points run out (-1); otherwise the maze is finished on 0
};

class SequenceStartOver : public Sequence, public ::testing::WithParamInterface<StartOver> {};

TEST_P(SequenceStartOver, GoesBackToMazeOneWithAHundredWhileTheOldScoreStillShows) {
  const StartOver c = GetParam();
  play_multi_level(drawer([&](int drawing, int) {
    if (drawing + 1 != c.maze) return TinyMaze::one_point;
    if (c.run_out) return TinyMaze::dead_end;
    run.game.score = 1;
    return TinyMaze::one_point;
  }));

  std::vector<int> expected;
  for (int n = 1; n <= c.maze; ++n) expected.push_back(n);
  for (int n = 1; n <= 10; ++n) expected.push_back(n);
  EXPECT_EQ(drawn, expected);
  const std::size_t again = static_cast<std::size_t>(c.maze);
  EXPECT_EQ(score_when_drawn.at(again), 100);
  // The last step of the maze before printed 0 (run out) or 1 (finished on 0).
  EXPECT_EQ(graphics_text_at(before_drawing.at(again), 7, 31, 5), c.run_out ? " 0   " : " 1   ");
  EXPECT_EQ(graphics_text_at(before_drawing.at(again), 23, 12, 18), maze_by_number(1).name);
  EXPECT_EQ(run.game.score, 90);
}

INSTANTIATE_TEST_SUITE_P(, SequenceStartOver,
                         ::testing::Values(StartOver{"RunOutInMazeFour", 4, true},
                                           StartOver{"FinishedOnZeroInMazeSeven", 7, false},
                                           StartOver{"RunOutInMazeTen", 10, true},
                                           StartOver{"RunOutInMazeOne", 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Sequence, BetweenMazesOnlyTheMazeAreaIsBlanked) {
  play_multi_level(drawer([&](int drawing, int) {
    if (drawing == 0) {
      screen().plot_point(30, 140, 2);   // left of x 40, under the panel: stays
      screen().plot_point(100, 100, 2);  // in the maze area: goes
      screen().plot_point(230, 100, 2);  // right of x 223: stays
    }
    return TinyMaze::one_point;
  }));
  ASSERT_GE(before_drawing.size(), 2u);
  const Screen& second = before_drawing[1];
  EXPECT_EQ(second.read_pixel(30, 140), 2);
  EXPECT_EQ(second.read_pixel(100, 100), 0);
  EXPECT_EQ(second.read_pixel(230, 100), 2);
  EXPECT_EQ(graphics_text_at(second, 3, 1, 39), "OBJECT: Get to the light blue square !!");
  EXPECT_EQ(graphics_text_at(second, 6, 31, 5), "SCORE");
  EXPECT_EQ(graphics_text_at(second, 7, 31, 5), " 100 ");
  EXPECT_EQ(graphics_text_at(second, 14, 29, 10), "0 -24-BAD!");
}

// A maze of one's own may draw from x 40, under the panel: what a maze drew
// there goes with it, and the panel's lines it crossed come back whole; what
// lies left of x 40 or right of the maze area stays.
TEST_F(Sequence, BetweenMazesWhatAMazeDrewUnderThePanelGoesAndThePanelStays) {
  play_multi_level(drawer([&](int drawing, int) {
    if (drawing == 0) {
      screen().plot_point(60, 60, 2);             // under the panel, between its lines
      screen().draw_line(40, 90, 87, 90, 2);      // across the legend's "RIGHT"
      screen().plot_point(30, 140, 2);            // left of x 40: no maze draws there
      screen().plot_point(230, 100, 2);
    }
    return TinyMaze::one_point;
  }));
  ASSERT_GE(before_drawing.size(), 2u);
  const Screen& first = before_drawing[0];
  const Screen& second = before_drawing[1];
  EXPECT_EQ(first.read_pixel(60, 60), 0) << "drawn only by the first maze";
  EXPECT_EQ(second.read_pixel(60, 60), 0);
  for (int x = 40; x <= 87; ++x) EXPECT_NE(second.read_pixel(x, 90), 2) << x;
  EXPECT_EQ(graphics_text_at(second, 12, 1, 7), "\x1a RIGHT");
  EXPECT_EQ(graphics_text_at(second, 6, 1, 8), "Q = QUIT");
  EXPECT_EQ(second.read_pixel(30, 140), 2);
  EXPECT_EQ(second.read_pixel(230, 100), 2);
  EXPECT_EQ(graphics_text_at(second, 14, 29, 10), "0 -24-BAD!");
}

// The ten draw nothing left of the maze area but the corridor every maze
// draws, so between two of them the cells under the panel stay untouched.
TEST(SequenceScreen, TheTenDrawNothingUnderThePanelButTheCorridor) {
  for (const MazeDescription& maze : maze_catalogue()) {
    Screen screen;
    screen.enter_graphics_mode();
    draw_play_panel(screen);
    print_maze_header(screen, maze.name, true);
    show_maze(screen, maze);
    EXPECT_FALSE(maze_drawn_beside_maze_area(screen)) << maze.letter;
    screen.plot_point(60, 60, 2);
    EXPECT_TRUE(maze_drawn_beside_maze_area(screen)) << maze.letter;
  }
}

// The real mazes, steered along the solver's way: the whole multi-level game
// is played without a wall hit.
TEST_F(Sequence, MultiLevelGameThroughTheTenRealMazesKeepsAllItsPoints) {
  testing::ScriptedReads reads;
  run.services().keyboard.add_hook(reads);
  run.game.delay_count = 2;
  play_multi_level([&](Screen& s, int number) {
    drawn.push_back(number);
    draw_catalogue_maze(s, number);
    const auto way = testing::solve_maze(s);
    ASSERT_TRUE(way) << "maze " << number;
    ASSERT_EQ(way->moves.front(), scan::kRight) << "the multi-level ball sets off to the right";
    // The first step goes right by itself; each step's poll sets the next one's way.
    for (const auto& [read, key] : testing::solution_keys(*way, run.services().keyboard.reads_made() - 1)) {
      reads.set(read, key);
    }
  });
  EXPECT_EQ(drawn, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(run.game.score, 100);
  EXPECT_TRUE(run.machine.platform.tones().empty()) << "no wall was hit";
}

}  // namespace
}  // namespace tp
