#pragma once

#include <array>
#include <cstdint>

namespace tp {

// One 8 x 8 character cell: eight rows, top row first; bit 7 of a row is the
// leftmost pixel.
using Glyph = std::array<std::uint8_t, 8>;

// The glyph the screen draws for a character code. Codes without a shape of
// their own come back blank.
const Glyph& glyph_for(unsigned char code);

}  // namespace tp
