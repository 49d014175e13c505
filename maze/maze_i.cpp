/*
 * Builds the description of one maze from a table of path strings. A row gives a start point and
 * strings of short moves, and the rows become operations in table order behind the goal square, so
 * the order of the table is the order of drawing. The first row draws the outer frame and the
 * corridor at the lower left; the rows after it add the walls. A new point starts in the default
 * colour, so every row sets colour 2 before it moves.
 */
#include "maze/maze_catalogue.h"
#include "maze/maze_rows.h"

namespace tp {

// STAIR STEPPING: staircases of 5-pixel steps make diagonal walls in the four
// quarters around the goal square, joined by a few straight runs.
MazeDescription maze_i() {
  // The first row has to stay first: check_maze_rules wants the plot_point at (90,155) right after
  // the goal square. Traced, u120 leads to (90,35), r125 to (215,35), d125 to (215,160), l175 to
  // (40,160), u5 to (40,155) and r50 back to (90,155), which closes the frame and the corridor.
  const std::vector<PathRow> rows = {
      {90, 155, {"c2", "u120 r125 d125 l175 u5 r50"}},
      {90, 155,
       {
           "c2 R5 U5 R5 U5 R5",
           "U5 R5 U5 R5 U5 R5 U5 R5 U5 R5 U5 R5 U5 R5 U5 R15 D10 L5 D5 L5 D5",
           "L5 D5 L5 D5 L5 D5 L5 D5 L5 D5 L5 D5 L5",
       }},
      {100, 160, {"C2", "U5 R5 U5 R5 U5 R5 U5 R5 U5 R5 U5 R5 U5 R5 U5 R5 U5 R5 U5 R5"}},
      {120, 160, {"C2 U5 R5 U5 R5 U5 R5 U5 R5 U5 R5 U5 R5 U5"}},
      {155, 115, {"C2 D30 U10 L5 D5 L5 D5 L5 D5 L5 D5 L5"}},
      {140, 155, {"C2 R5 U5 R5 U5 R5 D5 R5 D5 R5"}},
      {150, 160, {"C2 U5 R5 D5 R20 U5 L5 U5 L5 U5 L5 U5"}},
      {185, 155,
       {
           "C2 L5 U5 L5 U5 L5 U5 L5 U5 L5 U5 L5 U20 R5 D5 R5 D5",
           "R5 D5 R5 D5 R5 D5 R5 D5 R5 D5 R5 D5 R5 D5 R5",
       }},
      {160, 120,
       {
           "C2",
           "D5 R5 D5 R5 D5 R5 D5 R5 D5 R5 D5 R5 D5 R5 D5 R20 U5 L5 U5 L5 U5 L5",
           "U5 L5 U5 L5 U5 L5 U5 L5 U5 L5 U5 L5 U5 L5 U5 L5 U5",
       }},
      {210, 145,
       {
           "C2 U5 L5 U5 L5 U5 L5 U5 L5 U5 L5 U5 L5 U5 L5 U5 L5 U5 L5 U5 L10 D10",
           "U10 R30 D5 R5 D5 R5 D5 R5 D5 R5 D5 R5 D5",
       }},
      {175, 100, {"C2", "R5 D5 R5 D5 R5 D5 R5 D5 R5 D5 R5 D5 R5 D5 R5 U20 L5 U5 L5 U5 L5 U5", "L5"}},
      {210, 105, {"C2 U5 L5 U5 R5 U5 D5 L25 R5 U5 R5 U5 R5 U5", "R5 U5 R5 U5"}},
      {200, 90, {"C2 R5 U5 R5 U5 R5 U20 L5 D5 L5 D5", "L5 D5 L5 D5 L5 D5 L5 D5 L5"}},
      {210, 50,
       {
           "C2 D5 L5 D5 L5 D5 L5",
           "D5 L5 D5 L5 D5 L5 D5 L5 D5 L5 D5 L15 U10 R5 U5 R5 U5 R5 U5 R5 U5 R5",
           "U5 R5 U5 R5 U5 R5 U5 R5 U5 R5",
       }},
      {160, 90,
       {
           "C2 R5 U5 R5 U5 R5",
           "U5 R5 U5 R5 U5 R5 U5 R5 U5 R5 U5 R5 U5 R5 U5 R5 U5 L20 D5 L5 D5 L5",
           "D5 L5 D5 L5 D5 L5 D5 L5 D5 L5 D5 L5 D5",
       }},
      {185, 40, {"C2", "L5 D5 L5 D5 L5 D5 L5 D5 L5 D5 L5 D5 L5 U25 L5 U5 L5 R5 D5 R5 D5 R5", "U5 R5 U5 R5"}},
      {155, 60, {"C2 U5 R5 U5 R5 U5 R5 U5 R5 U5 L20 D5", "L5 U5 L20 D5 R5 D5 R5 D5 R5 D5"}},
      {120, 40,
       {
           "C2 R5 D5 R5 D5 R5",
           "D5 R5 D5 R5 D5 R5 D25 R5 L5 U5 L5 U5 L5 U5 L5 U5 L5 U5 L5 U5 L5 U5",
           "L5 U5 L5 U5 L5 U5 L5",
       }},
      {145, 75,
       {
           "C2 U5 L5 U5 L5 U5 L5 U5",
           "L5 U5 L5 U5 L5 U5 L5 U5 L20 d5 r5 d5 r5 d5 r5 d5 r5 d5 r5 d5 r5 d5",
           "R5 D5 R5 D5 R5 D5 R5 D5 R5 D5",
       }},
      {95, 50,
       {
           "C2 D5 R5 D5 R5 D5",
           "R5 D5 R5 D5 R5 D5 R5 D5 R5 D5 R5 D5 R5 D5 R10 U10 D10 L30 U5 L5 U5",
           "L5 U5 L5 U5 L5 U5 L5 U5",
       }},
      {130, 95, {"C2 L5 U5 L5 U5 L5 U5 L5", "U5 L5 U5 L5 U5 L5 U5 L5 D20 R5 D5 R5 D5 R5 D5 R5"}},
      {95, 90, {"C2 D5 R5 D5 L5 D5 U5 R25 L5 D5 L5 D5 L5 D5 L5 D5 L5 D5"}},
      {105, 105, {"C2 L5 D5 L5 D5 L5 D20 R5 U5 R5 U5 R5 U5 R5 U5 R5 U5 R5 U5 R5"}},
      {135, 100, {"C2 D5 L5 D5 L5 D5 L5 D5 L5 D5 L5 D5 L5 D5 L5 D5 L5 D5"}},
  };
  // The corners (150,95) and (155,90) belong to the square, which makes it 6 pixels each way. The
  // rule check takes absolute distances, so the lower corner may come first.
  return build_maze('I', 9, "STAIR STEPPING    ", goal_then_rows(ops::fill_box(150, 95, 155, 90, 1), rows));
}

}  // namespace tp
