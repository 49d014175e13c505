#pragma once

#include <array>

#include "services/picture.h"

namespace tp {

// The colour graphics adapter's sixteen colours, by their numbers.
inline constexpr std::array<Rgb, 16> kAdapterColours = {{
    {0x00, 0x00, 0x00},  // 0 black
    {0x00, 0x00, 0xAA},  // 1 blue
    {0x00, 0xAA, 0x00},  // 2 green
    {0x00, 0xAA, 0xAA},  // 3 cyan
    {0xAA, 0x00, 0x00},  // 4 red
    {0xAA, 0x00, 0xAA},  // 5 magenta
    {0xAA, 0x55, 0x00},  // 6 brown
    {0xAA, 0xAA, 0xAA},  // 7 light grey
    {0x55, 0x55, 0x55},  // 8 dark grey
    {0x55, 0x55, 0xFF},  // 9 light blue
    {0x55, 0xFF, 0x55},  // 10 light green
    {0x55, 0xFF, 0xFF},  // 11 light cyan
    {0xFF, 0x55, 0x55},  // 12 light red
    {0xFF, 0x55, 0xFF},  // 13 light magenta
    {0xFF, 0xFF, 0x55},  // 14 yellow
    {0xFF, 0xFF, 0xFF},  // 15 white
}};

// The adapter colour numbers that colours 0-3 of the graphics screen show,
// for a background number and a palette number. Only the lowest bit of the
// palette number counts; a background of 8 or more brightens the palette.
std::array<int, 4> graphics_colour_numbers(int background, int palette);

}  // namespace tp
