#include "maze/maze_catalogue.h"
#include "maze/maze_rows.h"

namespace tp {

// GETTING THERE: a dense labyrinth of short spurs drawn by retracing strokes.
// The first row draws the frame but not the entry corridor, which only the
// last row adds; the goal square in the middle loses its top row and both
// side columns to walls.
MazeDescription maze_g() {
  const std::vector<PathRow> rows = {
      {90, 155,
       {
           "c2",
           "U120 r125 d125 l125 r5 u5 r15 u10 r15 u15 l10 d5 r5 d5 l10 u20 l15",
           "d15 u15 r10 d30 l10 u5",
       }},
      {90, 140, {"c2", "r10 u15 d20"}},
      {90, 115, {"c2", "r25 d10 r15 d25 l15 d5 r20"}},
      {130, 125, {"c2", "U5 R10 d25 r5 d10 r5"}},
      {140, 160, {"c2", "u10 l5 u25"}},
      {155, 160, {"c2", "u5"}},
      {95, 105, {"c2", "d5 r10 u10 d10 r10 u10 d10 r5 d10 r5 u20 d15 r10 u20 d20 r15 u5 r10", "u15 l10 d5"}},
      {155, 95, {"c2", "d10 l10 d5 u25 l25 r15 u10", "l40"}},
      {90, 85, {"c2", "r20"}},
      {95, 95, {"c2", "u5 r20 u10 l20 r35 l15 d10 r15 d20 u20 r10 d20"}},
      {90, 100, {"c2 r10 d5 u10 r10 d10 u10 r10 d10 u10 r10"}},
      {95, 70, {"c2 r45 d10 r10 d5 l5 r10 u5 r15 u5 d5 r10 u5 d5 r25 u5", "d20 u15 l5 d10 l15 r10 d10 l10"}},
      {95, 65, {"c2 r30 u10 d10 r10 u10 d10 r10 u10"}},
      {95, 60, {"c2 r25 u10 r10 d10 u10 r10 d10 u10 r10 d20 u20 r5 d20", "r5 u5 r30 d5 u5 r20"}},
      {145, 70, {"c2 d5 r20 u5 r10 d5 u5 r10", "d5 r10 u5 r5 d5 u5 r10 d30 l10 u5"}},
      {95, 55, {"c2 r20 u10 r15"}},
      {95, 50, {"c2 r15 u5 l15 u5 r40", "d5 r10 u5"}},
      {140, 35, {"c2 d5"}},
      {150, 35, {"c2 d10 r5"}},
      {155, 40, {"c2 r5 d10 r10 d5 u5 r10 d5 u5 r10 d5 u5 r5"}},
      {155, 55, {"c2 r5 d5 r5 u5 d5 r10 u5 d5 r10 u5 d5 r10 u5"}},
      {165, 35, {"c2 d10 r30"}},
      {170, 40, {"c2 r30 d20 u10 r10 u10", "d20 l5 u5"}},
      {205, 35, {"c2 d10"}},
      {145, 115, {"c2 d25 r5 d5 r10 l10 d5 r10 d5 r10 u10 r40 d10 l5"}},
      {175, 160, {"c2 u10 r15"}},
      {200, 160, {"c2 u10 r5"}},
      {215, 140, {"c2 l15"}},
      {180, 155, {"c2 r15 u20 r15"}},
      {215, 130, {"c2 l25 d10 l5 u10"}},
      {165, 150,
       {
           "c2 u10 r10 l15",
           "u10 r15 l20 u5 r5 u5 r45 l25 u10 r30 l30 u5 r30 l30 u10 r10 l10 u10",
           "r15 l25 d25 u25 l10 d5 l10",
       }},
      {155, 140, {"c2 u5 l5 u15 r5", "u5 r10 u25 d25 r 10 u25"}},
      {185, 115, {"c2 r25 d10 l45 r15 d10 l15 r15 d10"}},
      {90, 160, {"c2 l50 u5 r50"}},
  };
  return build_maze('G', 7, "GETTING THERE     ", goal_then_rows(ops::fill_box(150, 95, 155, 100, 1), rows));
}

}  // namespace tp
