#pragma once

#include <string_view>
#include <vector>

#include "maze/maze_description.h"

namespace tp {

// One row of a maze drawn in path strings: a point in the default colour,
// then the strings that draw on from it, in order.
struct PathRow {
  int x;
  int y;
  std::vector<std::string_view> paths;
};

// Appends the row's plot_point and its draw_paths.
void append_row(std::vector<MazeOperation>& operations, const PathRow& row);

// The goal square first, then every row's point before its strings.
std::vector<MazeOperation> goal_then_rows(const MazeOperation& goal_square, const std::vector<PathRow>& rows);

}  // namespace tp
