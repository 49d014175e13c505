#include "maze/maze_catalogue.h"

namespace tp {

// ROCKING HORSE: a closed L-shaped block in each corner of the frame, a short
// bar in the middle of each side, and an inner square wall with two gaps;
// eight boxes around the goal square leave a cross of passages to it.
MazeDescription maze_a() {
  using namespace ops;
  return build_maze('A', 1, "ROCKING HORSE     ",
                    {
                        fill_box(150, 95, 155, 100, 1),
                        plot_point(90, 155),
                        draw_path("c2"),
                        draw_path("U120 r125 d125 l175 u5 r50"),
                        plot_point(95, 155),
                        draw_path("c2 u50 r15 d35 r35"),
                        draw_path("d15 l50"),
                        plot_point(95, 90),
                        draw_path("c2 u50 r50 d15 l35 d35 l15"),
                        plot_point(160, 40),
                        draw_path("c2 r50 d50 l15 u35 l35 u15"),
                        plot_point(210, 105),
                        draw_path("c2 d50 l50 u15 r35"),
                        draw_path("u35 r15"),
                        plot_point(95, 100),
                        draw_path("c2 u5 r15 d5 l15"),
                        plot_point(150, 40),
                        draw_path("c2"),
                        draw_path("r5 d15 l5 u15"),
                        plot_point(210, 95),
                        draw_path("c2 d5 l15 u5 r15"),
                        plot_point(155, 140),
                        draw_path("c2 d15 l5 u15 r5"),
                        plot_point(120, 60),
                        draw_path("c2 l5 d75 r75 u5"),
                        plot_point(190, 125),
                        draw_path("c2 u65 l65"),
                        draw_box(145, 95, 120, 100, 2),
                        draw_box(185, 95, 160, 100, 2),
                        draw_box(120, 90, 145, 65, 2),
                        draw_box(150, 90, 155, 65, 2),
                        draw_box(160, 90, 185, 65, 2),
                        draw_box(160, 130, 185, 105, 2),
                        draw_box(150, 130, 155, 105, 2),
                        draw_box(120, 130, 145, 105, 2),
                    });
}

}  // namespace tp
