#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "services/picture.h"

namespace tp::e2e {

// A picture as plain red, green and blue bytes, whatever form its file had.
struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;

  Rgb at(int x, int y) const {
    const auto row = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    const std::size_t i = 3 * (row + static_cast<std::size_t>(x));
    return Rgb{rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

// Reads a PNG of any colour type and depth; an indexed one gives its palette's
// colours. The bytes are taken as they are, with no gamma correction, so a
// colour reads back exactly as it was written. Nothing for a file that is not
// a readable PNG.
std::optional<RgbPicture> read_png(const std::string& path);

std::string describe(const Rgb& colour);

}  // namespace tp::e2e
