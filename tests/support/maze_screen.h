#pragma once

#include <gtest/gtest.h>

#include "maze/show_maze.h"
#include "tests/support/machine.h"

namespace tp::testing {

// A headless machine with its graphics screen open and blank, for drawing
// mazes on.
struct BlankMazeScreen : ::testing::Test {
  BlankMazeScreen() { machine.screen().enter_graphics_mode(); }
  Machine machine;
  Screen& screen() { return machine.screen(); }
};

// Runs one operation as show_maze would, so a test can look between them.
inline void run_operation(Screen& screen, const MazeOperation& op) {
  MazeDescription single;
  single.operations = {op};
  show_maze(screen, single);
}

}  // namespace tp::testing
