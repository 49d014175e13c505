#pragma once

#include <string>
#include <vector>

#include "tests/support/png_file.h"

namespace tp::e2e {

struct PixelMismatch {
  int x = 0;  // the game pixel, or for the bars around the picture the window pixel
  int y = 0;
  Rgb game{};
  Rgb window{};
  bool in_bars = false;
};

struct WindowMatch {
  std::vector<PixelMismatch> mismatches;
  bool sizes_usable = true;
  bool matches() const { return sizes_usable && mismatches.empty(); }
  // How many differ and the first few of them, for the failure's message.
  std::string summary(std::size_t first_few) const;
};

// Compares a grab of the window with the game's own picture. Each game pixel
// is read at the centre of the window pixels it covers, placed as the window
// places it, so a one-pixel difference in where a scaled pixel's edge falls
// never counts; the bars around the picture must be black.
WindowMatch match_window(const testing::RgbPicture& game, const testing::RgbPicture& window);

}  // namespace tp::e2e
