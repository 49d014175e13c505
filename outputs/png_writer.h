#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "services/picture.h"

namespace tp {

// The picture at its own size as an indexed-colour PNG: each pixel's palette
// index is its colour number, and the palette is the picture's. The bit depth
// is the smallest that holds every index of the palette.
std::variant<std::vector<std::uint8_t>, std::string> encode_png(const PictureView& picture);

}  // namespace tp
