#include <string>

#include "maze/maze_catalogue.h"
#include "maze/maze_rows.h"

namespace tp {

// EASY TARGET: the goal square sits in the middle, inside nine square rings.
// The frame's string runs the corridor's upper wall on into a staircase up
// to the goal square; a winding wall follows, then the rings.
MazeDescription maze_b() {
  const std::vector<PathRow> frame_and_winding_wall = {
      {90, 155,
       {
           "c2",
           "U120 r125 d125 l175 u5 r60 u10 r10 u10 r10 u10 r10 u10 r10 u10 r10",
           "u10 d10 r10 u10",
       }},
      {95, 150,
       {
           "c2 u110 r115 l5 d10 l10 d10",
           "l10 d10 l10 d10 l10 d10 l20 d10 u10 r10 d10 u10 r10 d20 l20",
       }},
  };
  std::vector<MazeOperation> operations = goal_then_rows(ops::fill_box(150, 95, 155, 100, 1), frame_and_winding_wall);

  // Ring k is the outline of x 100+5k to 210-5k, y 45+5k to 155-5k, drawn as
  // two L-shaped walls: one along its bottom and right side, then one along
  // its left and top side that stops short of both far corners, leaving a gap
  // low in the left side and one at the right end of the top.
  for (int k = 0; k <= 8; ++k) {
    const std::string side = std::to_string(110 - 10 * k);
    append_row(operations, {100 + 5 * k, 155 - 5 * k, {"c2 r" + side + " u" + side}});
  }
  for (int k = 0; k <= 8; ++k) {
    const std::string side = std::to_string(100 - 10 * k);
    append_row(operations, {100 + 5 * k, 145 - 5 * k, {"c2 u" + side + " r" + side}});
  }
  return build_maze('B', 2, "EASY TARGET       ", std::move(operations));
}

}  // namespace tp
