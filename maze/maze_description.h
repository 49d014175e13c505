#pragma once

#include <string>
#include <vector>

#include "services/path_language.h"

namespace tp {

// One drawing step of a maze; its kind names the service that carries it out.
enum class OperationKind { fill_box, draw_box, draw_line, plot_point, draw_circle, draw_path };

struct MazeOperation {
  OperationKind kind;
  // Corners of a box, ends of a line, the point, or the circle's centre (x1, y1).
  int x1 = 0;
  int y1 = 0;
  int x2 = 0;
  int y2 = 0;
  int radius = 0;
  int colour = 3;  // a point's "default" colour is 3
  std::string path;
  // The path string in commands, checked and parsed when the maze is built.
  std::vector<PathCommand> commands;
};

// Building blocks for the maze tables.
namespace ops {
MazeOperation fill_box(int x1, int y1, int x2, int y2, int colour);
MazeOperation draw_box(int x1, int y1, int x2, int y2, int colour);
MazeOperation draw_line(int x1, int y1, int x2, int y2, int colour);
MazeOperation plot_point(int x, int y);  // in the default colour
MazeOperation draw_circle(int x, int y, int radius, int colour);
MazeOperation draw_path(std::string path);
}  // namespace ops

struct MazeDescription {
  char letter = 'A';  // the key that picks it in the maze menu
  int number = 1;     // its place in the catalogue and the multi-level game
  std::string name;   // 18 characters, blanks on the right
  std::vector<MazeOperation> operations;
};

// Checks and parses a maze's path strings. A string outside the drawing
// language is refused with a message naming the maze, the operation and the
// offending text (std::invalid_argument).
MazeDescription build_maze(char letter, int number, std::string name, std::vector<MazeOperation> operations);

}  // namespace tp
