#include "maze/maze_rows.h"

namespace tp {

void append_row(std::vector<MazeOperation>& operations, const PathRow& row) {
  operations.push_back(ops::plot_point(row.x, row.y));
  for (const std::string_view path : row.paths) operations.push_back(ops::draw_path(std::string(path)));
}

std::vector<MazeOperation> goal_then_rows(const MazeOperation& goal_square, const std::vector<PathRow>& rows) {
  std::vector<MazeOperation> operations{goal_square};
  for (const PathRow& row : rows) append_row(operations, row);
  return operations;
}

}  // namespace tp
