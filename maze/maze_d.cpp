#include "maze/maze_catalogue.h"
#include "maze/maze_rows.h"

namespace tp {

// TEST PATTERN: 24 rows of short walls, 5 pixels apart, laid like courses of
// bricks. Each wall is a point and one string; four rules lay them, each
// going up the rows (y) and along each row (x).
MazeDescription maze_d() {
  std::vector<MazeOperation> operations =
      goal_then_rows(ops::fill_box(210, 40, 215, 35, 1), {{90, 155, {"c2", "u120 r125 d125 l175 u5 r50"}}});

  // 16-pixel walls every 20 pixels; neighbouring rows have their gaps 10 apart.
  for (int y = 40; y <= 150; y += 10)
    for (int x = 100; x <= 200; x += 20) append_row(operations, {x, y, {"C2 R15"}});
  for (int y = 45; y <= 155; y += 10)
    for (int x = 90; x <= 190; x += 20) append_row(operations, {x, y, {"C2 R15"}});
  // Short walls fill the row ends at the frame.
  for (int y = 40; y <= 150; y += 10) append_row(operations, {90, y, {"C2 R5"}});
  for (int y = 45; y <= 155; y += 10) append_row(operations, {210, y, {"C2 R5"}});

  return build_maze('D', 4, "TEST PATTERN      ", std::move(operations));
}

}  // namespace tp
