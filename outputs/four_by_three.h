#pragma once

#include <cstdint>
#include <vector>

#include "services/picture.h"

namespace tp {

// A picture made bigger by whole pixels: each of the original's pixels a
// block `x_factor` wide and `y_factor` high, with the same palette.
struct EnlargedPicture {
  int width = 0;
  int height = 0;
  int x_factor = 1;
  int y_factor = 1;
  std::vector<std::uint8_t> pixels;
  std::vector<Rgb> palette;

  PictureView view() const { return PictureView{width, height, pixels, palette, 0}; }
};

// The picture in the shape the 4:3 screen gave it: the fewest whole pixels a
// block that make it exactly 4:3. The 320 x 200 graphics screen becomes
// 1600 x 1200 (5 wide and 6 high), the 640 x 200 text screen 3200 x 2400.
EnlargedPicture at_four_by_three(const PictureView& picture);

}  // namespace tp
