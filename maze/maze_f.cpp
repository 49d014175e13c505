#include "maze/maze_catalogue.h"
#include "maze/maze_rows.h"

namespace tp {

// TRAIL BLAZER: a labyrinth of long winding corridors. The goal square lies
// near the entry, in the pocket that the fourth row draws, whose left side
// stops short of the bottom.
MazeDescription maze_f() {
  const std::vector<PathRow> rows = {
      {90, 155, {"c2", "u120 r125 d125 l175 u5 r50"}},
      {95, 115,
       {
           "c2 d40 r25 u25 r10",
           "d25 r5 l5 u10 r5 l5 u10 r5 l5 u5 r30 d15 l10 d5 r15 u25 l15 u10",
           "l20 u20 r15 d5 r20 d10 r45 d5 l25 d15 r25 d5 l25 d15 r25 d5 l30",
           "u40",
       }},
      {125, 160, {"c2 u25"}},
      {100, 145, {"c2 u10 r15 d15", "l15"}},
      {140, 160,
       {
           "c2 u10 l5 r5 u10 l5 r5 u5 r15 d5 l10 d15",
           "r25 u35 l15 u10 l20 u10 r5 d5 r20 d10 r15 d45",
       }},
      {215, 145,
       {
           "c2 l25 u5 r25 u15 l25 u5 r25 u15 l45 u15 l15 u5 r20 d15 r15 u20",
           "r5 d20 r15 u35 l25 u5 r30 u15 l30 u5 r30",
       }},
      {180, 40, {"c2", "d10 r30 d5 l30 d15 r25 d25 l5 u20 l15 d20 l5 u15 l30 d15 r15 d5"}},
      {170, 35, {"c2 d5 r5 d35 r5"}},
      {150, 75,
       {
           "c2 r20 u30 l5 u5",
           "l65 d5 r60 d5 r5 d20 l15 u5 l5 u5 l45 d5 r40 d5 r5 d15 l20 u5 l30",
           "d5 r25 d5 r25 l25 d35 r20 l25 u30 l20 r20 d35 l10 u25 l10 r10 d25",
           "l10",
       }},
      {145, 130, {"c2 u10 l20 u25"}},
      {90, 110,
       {
           "c2",
           "r10 d15 u15 l10 u10 r20 d25 u25 l20 u10 r25 l25 u15 r40 d5 r10 u5",
           "l5 u5 l40 u15 r55 d5 r5 d5 r5 u10 l5 u5 l60 u15",
       }},
  };
  return build_maze('F', 6, "TRAIL BLAZER      ", goal_then_rows(ops::fill_box(105, 145, 110, 140, 1), rows));
}

}  // namespace tp
