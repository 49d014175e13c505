#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "services/key_string.h"
#include "tests/support/game_run.h"
#include "tests/support/maze_solver.h"
#include "tests/support/scripted_reads.h"

namespace tp::testing {

// At the first key of a single maze: the way to the goal, found on the
// picture without the ball, its first key typed and the rest given to the
// play loop's polls.
inline void steer_to_the_goal(GameRun& run, ScriptedReads& reads) {
  run.then([&run, &reads] {
    Screen maze = run.screen();
    maze.draw_circle(42, 157, 1, 0);
    const auto way = solve_maze(maze);
    ASSERT_TRUE(way);
    const std::uint64_t first_read = run.services().keyboard.reads_made();
    for (const auto& [read, key] : solution_keys(*way, first_read)) {
      if (read != first_read) reads.set(read, key);
    }
    run.machine.platform.press(extended_key(way->moves.front()));
  });
}

}  // namespace tp::testing
