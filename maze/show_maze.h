#pragma once

#include "maze/maze_description.h"
#include "services/screen.h"

namespace tp {

// Runs a maze's operations in order, each through its drawing service, with
// nothing in between.
void show_maze(Screen& screen, const MazeDescription& maze);
void show_maze(Screen& screen, int number);

}  // namespace tp
