#pragma once

#include <optional>
#include <vector>

#include "maze/maze_file.h"

namespace tp {

// The rules every maze keeps, checked in the order of its operations:
//   1. the goal square first, a fill_box in colour 1 with corners 5 apart,
//      and colour 1 nowhere else;
//   2. a plot_point at (90,155) second;
//   3. every wall in colour 2, every move of a path made in colour 2;
//   4. every plot_point in the default colour and drawn over at once by the
//      first move of the draw_path that follows it;
//   5. a draw_path only after a plot_point or another draw_path;
//   6. the 5-pixel grid, the goal square excepted;
// and, once the last operation has run, the maze frame and the entry
// corridor complete, the corridor open, nothing drawn outside x 40-215,
// y 35-160 and no pixel of colour 3 left. A rule broken is told with the line
// of the operation that breaks it.
std::optional<MazeFileError> check_maze_rules(const MazeFile& file);  // the first

// Where a fault shows on the maze's picture: the point a rule names.
enum class MarkKind {
  point,          // a stray pixel of colour 3, or where a broken operation starts drawing
  off_grid,       // a corner, point or end off the 5-pixel grid
  outside_area,   // a point outside x 40-215, y 35-160
  frame_gap,      // the first pixel missing from the frame or the corridor
  entry_blocked,  // the first pixel drawn across the entry corridor
  nearest_reach,  // where the ball gets nearest to a goal it cannot reach
};
struct FaultMark {
  MarkKind kind;
  int x;
  int y;
  friend bool operator==(const FaultMark&, const FaultMark&) = default;
};
struct MazeFault {
  MazeFileError error;
  std::optional<FaultMark> mark;
};

// Every rule broken, in the order of the operations, then what is wrong with
// the finished picture.
std::vector<MazeFault> maze_rule_faults(const MazeFile& file);

}  // namespace tp
