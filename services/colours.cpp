/*
 * Lifts the palette's three colours by 8 for a bright background: 9 with palette 1 gives 9, 11,
 * 13, 15.
 */
#include "services/colours.h"

namespace tp {

std::array<int, 4> graphics_colour_numbers(int background, int palette) {
  const bool bright = (background & 15) >= 8;
  const int lift = bright ? 8 : 0;
  if (palette & 1) return {background & 15, 3 + lift, 5 + lift, 7 + lift};
  return {background & 15, 2 + lift, 4 + lift, 6 + lift};
}

}  // namespace tp
