/*
 * Replays a maze's operation list on a screen, and the overload by number looks the maze up in the
 * catalogue first. The order must be kept: later operations paint over earlier ones, and a
 * draw_path starts where the pen was left. The screen is not cleared here.
 */
#include "maze/show_maze.h"

#include "maze/maze_catalogue.h"

namespace tp {

void show_maze(Screen& screen, const MazeDescription& maze) {
  for (const MazeOperation& op : maze.operations) {
    switch (op.kind) {
      case OperationKind::fill_box: screen.fill_box(op.x1, op.y1, op.x2, op.y2, op.colour); break;
      case OperationKind::draw_box: screen.draw_box(op.x1, op.y1, op.x2, op.y2, op.colour); break;
      case OperationKind::draw_line: screen.draw_line(op.x1, op.y1, op.x2, op.y2, op.colour); break;
      case OperationKind::plot_point: screen.plot_point(op.x1, op.y1, op.colour); break;
      case OperationKind::draw_circle: screen.draw_circle(op.x1, op.y1, op.radius, op.colour); break;
      case OperationKind::draw_path: screen.draw_path(op.commands); break;
    }
  }
}

void show_maze(Screen& screen, int number) { show_maze(screen, maze_by_number(number)); }

}  // namespace tp
