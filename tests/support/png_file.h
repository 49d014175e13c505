#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "services/picture.h"

namespace tp::testing {

// A PNG as libpng reads it back: its header, palette and one byte per pixel
// (an indexed picture's colour numbers).
struct ReadPng {
  bool ok = false;
  int width = 0;
  int height = 0;
  int bit_depth = 0;
  int colour_type = -1;
  std::vector<Rgb> palette;
  std::vector<std::uint8_t> pixels;
};
ReadPng read_png(const std::string& path);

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
std::optional<RgbPicture> read_rgb_png(const std::string& path);

std::string describe(const Rgb& colour);

}  // namespace tp::testing
