#pragma once

// The tests search mazes with the game's own search.
#include "maze/maze_search.h"

namespace tp::testing {

using tp::ball_at_goal;
using tp::ball_can_move;
using tp::BallWay;
using tp::kBallWays;
using tp::MazeSolution;
using tp::solution_keys;
using tp::solve_maze;

}  // namespace tp::testing
