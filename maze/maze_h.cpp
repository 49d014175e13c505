#include <string>

#include "maze/maze_catalogue.h"
#include "maze/maze_rows.h"

namespace tp {
namespace {

// Two commands as one string, or as two strings where the rows split them.
std::vector<std::string> one_or_two_strings(const std::string& first, const std::string& second, bool split) {
  if (split) return {first, second};
  return {first + " " + second};
}

}  // namespace

// POINTING THE WAY: the goal square in the top right corner, a frame with
// teeth, four long walls with growing side strokes, and two families of
// L-shaped walls whose corners lie along the diagonal that points at the goal.
MazeDescription maze_h() {
  const std::vector<PathRow> frame_and_long_walls = {
      {90, 155,
       {
           "c2",
           "u5 r5 l5 u10 r5 l5 u10 r5 l5 u10 r5 l5 u10 r5 l5 u10 r5 l5 u10 r5",
           "l5 u10 r5 l5 u10 r5 l5 u10 r5 l5 u10 r5 l5 u10 r5 l5 u5 r125 d125",
           "l10 u5 d5 l10 u5 d5 l10 u5 d5 l10 u5 d5 l10 u5 d5 l10 u5 d5 l10",
           "u5 d5 l10 u5 d5 l10 u5 d5 l10 u5 d5 l10 u5 d5 l65 u5 r50",
       }},
      {95, 155,
       {
           "c2 r5 u10 l5 r5 u10 l5 r5 u5 r5 l5 u5 l5 r5 u5 r10 l10",
           "u5 l5 r5 u5 r15 l15 u5 l5 r5 u5 r20 l20 u5 l5 r5 u5 r25 l25 u5 l5 r5",
           "u5 r30 l30 u5 l5 r5 u5 r35 l35 u5 l5 r5 u5 r40 l40 u5 l5 r5 u5 r45",
           "l45 u5 l5 r5 u5 r50",
       }},
      {100, 150,
       {
           "c2 r10 d5 u5 r10 u5 d10 u5",
           "r10 d5 u15 d10 r10 d5 u20 d15 r10 d5 u25 d20 r10 d5 u30 d25 r10 d5",
           "u35 d30 r10 d5 u40 d35 r10 d5 u45 d40 r10 d5 u50 d45 r10 d5 u55",
       }},
      {105, 145,
       {
           "c2 r10 u5 l5 r15 d5 u10 r10 d10 u15 r10 d15 u20 r10",
           "d20 u25 r10 d25 u30 r10 d30 u35 r10 d35 u40 r10 d40 u45 r10 d45 u50",
           "r10",
       }},
      {105, 140,
       {
           "c2 u5 r15 l10 u10 l5 r10 u10 l10 r15 u10 l15",
           "r20 u10 l20 r25 u10 l25 r30 u10 l30 r35 u10 l35 r40 u10 l40 r45 u10",
           "l45 r50 u10",
       }},
  };
  std::vector<MazeOperation> operations = goal_then_rows(ops::fill_box(210, 35, 215, 40, 1), frame_and_long_walls);

  // Up, then left: for k = 1 the string comes in two pieces.
  for (int k = 0; k <= 8; ++k) {
    const std::string up = "c2 u" + std::to_string(5 + 5 * k);
    const std::string left = "l" + std::to_string(10 + 5 * k);
    const std::vector<std::string> strings = one_or_two_strings(up, left, k == 1);
    append_row(operations, {125 + 10 * k, 135 - 5 * k, {strings.begin(), strings.end()}});
  }
  // Right, then down: for k = 1 and k = 8 in two pieces.
  for (int k = 0; k <= 8; ++k) {
    const std::string right = "c2 r" + std::to_string(15 + 5 * k);
    const std::string down = "d" + std::to_string(5 + 5 * k);
    const std::vector<std::string> strings = one_or_two_strings(right, down, k == 1 || k == 8);
    append_row(operations, {115 + 5 * k, 125 - 10 * k, {strings.begin(), strings.end()}});
  }
  // The wall under the goal square.
  append_row(operations, {160, 40, {"c2 r55"}});
  return build_maze('H', 8, "POINTING THE WAY  ", std::move(operations));
}

}  // namespace tp
