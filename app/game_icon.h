#pragma once

#include <cstdint>
#include <vector>

#include "services/picture.h"

namespace tp {

// The program's icon, drawn from the game's own picture: maze A on the
// colour monitor's blue background, with the goal square and the ball just
// inside the entry, cropped to the frame with one pixel of background all
// round, and scaled up whole pixels at a time (scale 1 gives 128 x 128).
struct GameIcon {
  int size = 0;
  std::vector<std::uint8_t> pixels;
  std::vector<Rgb> palette;
  PictureView picture() const { return PictureView{size, size, pixels, palette, 0}; }
};

GameIcon draw_game_icon(int scale = 1);

}  // namespace tp
