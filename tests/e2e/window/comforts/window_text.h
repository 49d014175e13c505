#pragma once

#include <string>

#include "tests/support/png_file.h"

namespace tp::e2e {

// The text a grab of the game's window shows in a row of the graphics
// screen's text cells, read the way the game's font draws it; '?' for a cell
// that holds no character. Text is bright on a dark background, paused and
// dimmed or not.
std::string window_text(const testing::RgbPicture& window, int row, int column, int length);

}  // namespace tp::e2e
