/*
 * Enlarges a palette picture by whole-number factors until its shape is exactly 4:3, repeating
 * palette indices so that no new colours arise.
 */
#include "outputs/four_by_three.h"

#include <numeric>

namespace tp {

EnlargedPicture at_four_by_three(const PictureView& picture) {
  EnlargedPicture enlarged;
  enlarged.palette.assign(picture.palette.begin(), picture.palette.end());
  // A picture without a size, or with fewer pixels than its size calls for, comes back 0 x 0 with
  // only its palette.
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.pixels.size() < static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height)) {
    return enlarged;
  }
  // width * x : height * y = 4 : 3, so x : y = 4 * height : 3 * width.
  const int across = 4 * picture.height;
  const int down = 3 * picture.width;
  // For 320 x 200, across is 800 and down is 960; dividing both by 160 gives blocks 5 wide and 6
  // high.
  const int common = std::gcd(across, down);
  enlarged.x_factor = across / common;
  enlarged.y_factor = down / common;
  enlarged.width = picture.width * enlarged.x_factor;
  enlarged.height = picture.height * enlarged.y_factor;
  enlarged.pixels.resize(static_cast<std::size_t>(enlarged.width) * static_cast<std::size_t>(enlarged.height));
  for (int y = 0; y < enlarged.height; ++y) {
    const auto source_row = static_cast<std::size_t>(y / enlarged.y_factor) * static_cast<std::size_t>(picture.width);
    std::uint8_t* row = enlarged.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(enlarged.width);
    for (int x = 0; x < enlarged.width; ++x) row[x] = picture.pixels[source_row + static_cast<std::size_t>(x / enlarged.x_factor)];
  }
  return enlarged;
}

}  // namespace tp
