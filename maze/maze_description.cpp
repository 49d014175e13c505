/*
 * Makes the drawing steps of the maze tables and turns them into a finished MazeDescription. The
 * ops functions only fill in fields; path strings stay unparsed until build_maze runs over the
 * list.
 */
#include "maze/maze_description.h"

#include <stdexcept>

namespace tp {
namespace ops {

// These initialisers go by position: kind, x1, y1, x2, y2, radius, colour, path, commands. A field
// added to MazeOperation anywhere but at the end shifts them all.
MazeOperation fill_box(int x1, int y1, int x2, int y2, int colour) {
  return {OperationKind::fill_box, x1, y1, x2, y2, 0, colour, {}, {}};
}
MazeOperation draw_box(int x1, int y1, int x2, int y2, int colour) {
  return {OperationKind::draw_box, x1, y1, x2, y2, 0, colour, {}, {}};
}
MazeOperation draw_line(int x1, int y1, int x2, int y2, int colour) {
  return {OperationKind::draw_line, x1, y1, x2, y2, 0, colour, {}, {}};
}
MazeOperation plot_point(int x, int y) { return {OperationKind::plot_point, x, y, 0, 0, 0, 3, {}, {}}; }
MazeOperation draw_circle(int x, int y, int radius, int colour) {
  return {OperationKind::draw_circle, x, y, 0, 0, radius, colour, {}, {}};
}
// The commands stay empty here; build_maze or read_operation fills them in.
MazeOperation draw_path(std::string path) {
  return {OperationKind::draw_path, 0, 0, 0, 0, 0, 0, std::move(path), {}};
}

}  // namespace ops

MazeDescription build_maze(char letter, int number, std::string name, std::vector<MazeOperation> operations) {
  for (std::size_t i = 0; i < operations.size(); ++i) {
    MazeOperation& op = operations[i];
    if (op.kind != OperationKind::draw_path) continue;
    PathResult parsed = parse_path(op.path);
    if (!parsed.ok()) {
      // Index and position count from 0 but are reported from 1, so operations[0] is called
      // operation 1.
      throw std::invalid_argument("maze " + std::string(1, letter) + ", operation " + std::to_string(i + 1) +
                                  ": path string \"" + op.path + "\": " + parsed.error->what + " at character " +
                                  std::to_string(parsed.error->position + 1));
    }
    op.commands = std::move(parsed.commands);
  }
  return MazeDescription{letter, number, std::move(name), std::move(operations)};
}

}  // namespace tp
