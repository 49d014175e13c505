#include "maze/maze_catalogue.h"

namespace tp {

// Placeholder until this maze's table is transcribed: maze A's drawing.
MazeDescription maze_i() {
  MazeDescription maze = maze_a();
  maze.letter = static_cast<char>('i' - 'a' + 'A');
  maze.number = maze.letter - 'A' + 1;
  return maze;
}

}  // namespace tp
