#pragma once

#include "services/screen.h"

namespace tp::testing {

// A busy graphics picture drawn by the screen alone: each pixel differs from
// its neighbours, so whatever is drawn over it changes pixels all along it.
inline void show_busy_picture(Screen& s) {
  s.enter_graphics_mode();
  s.set_colours(1, 1);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) s.plot_point(x, y, (x + 2 * y) % 4);
  }
}

}  // namespace tp::testing
