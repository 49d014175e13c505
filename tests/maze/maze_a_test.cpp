#include <gtest/gtest.h>

#include "maze/maze_catalogue.h"
#include "maze/show_maze.h"
#include "tests/support/machine.h"

namespace tp {
namespace {

TEST(MazeA, OnABlankScreenLeavesItsExactColourCounts) {
  testing::Machine m;
  m.screen().enter_graphics_mode();
  show_maze(m.screen(), 1);
  EXPECT_EQ(testing::count_colour(m.screen(), 1), 36);
  EXPECT_EQ(testing::count_colour(m.screen(), 2), 2492);
  EXPECT_EQ(testing::count_colour(m.screen(), 3), 0);
  EXPECT_EQ(m.screen().pen(), (Pen{145, 105}));
  EXPECT_EQ(m.screen().drawing_colour(), 2);
}

}  // namespace
}  // namespace tp
