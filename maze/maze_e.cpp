#include "maze/maze_catalogue.h"
#include "maze/maze_rows.h"

namespace tp {
namespace {

struct Centre {
  int x;
  int y;
};

constexpr int kCircleRadius = 5;

}  // namespace

// CIRCLE CIRCLE: 68 small circles in nine runs, alternately left to right and
// right to left, from the bottom of the frame to the top. Circles beside the
// frame overlap it; the frame takes the goal square's top row.
MazeDescription maze_e() {
  const std::vector<std::vector<Centre>> runs = {
      {{95, 150}, {110, 150}, {125, 155}, {140, 155}, {155, 150},
       {170, 155}, {185, 150}, {200, 155}, {210, 145}},
      {{195, 140}, {175, 140}, {160, 140}, {145, 140}, {130, 140}, {115, 135}, {100, 135}, {95, 125}},
      {{110, 125}, {125, 125}, {140, 120}, {155, 125}, {170, 120}, {185, 130}, {205, 130}, {210, 115}},
      {{195, 120}, {180, 110}, {160, 110}, {145, 105}, {130, 110}, {115, 105}, {100, 110}, {95, 95}},
      {{110, 90}, {125, 95}, {140, 90}, {155, 95}, {170, 100}, {195, 105}, {210, 95}},
      {{210, 80}, {195, 85}, {185, 95}, {180, 80}, {165, 85},
       {150, 75}, {130, 80}, {115, 75}, {100, 75}, {95, 50}},
      {{105, 60}, {120, 60}, {135, 65}, {160, 65}, {175, 65}, {190, 70}, {205, 65}},
      {{200, 50}, {185, 55}, {165, 50}, {150, 55}, {135, 50}, {120, 45}, {105, 40}},
      {{145, 40}, {175, 40}, {190, 40}, {210, 40}},
  };
  std::vector<MazeOperation> operations =
      goal_then_rows(ops::fill_box(160, 40, 165, 35, 1), {{90, 155, {"c2", "u120 r125 d125 l175 u5 r50"}}});
  for (const auto& run : runs)
    for (const Centre& c : run) operations.push_back(ops::draw_circle(c.x, c.y, kCircleRadius, 2));
  return build_maze('E', 5, "CIRCLE CIRCLE     ", std::move(operations));
}

}  // namespace tp
