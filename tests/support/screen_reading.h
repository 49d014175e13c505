#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "services/font.h"
#include "services/screen.h"

namespace tp::testing {

// The character a cell of the graphics screen shows, found by matching its
// pixels against the font: colour 3 is ink, colour 0 paper. A cell that
// holds anything else (maze walls, the ball, the goal) reads as '?'.
inline char graphics_cell_text(const Screen& screen, int row, int column) {
  Glyph seen{};
  for (int dy = 0; dy < Screen::kCellSize; ++dy) {
    for (int dx = 0; dx < Screen::kCellSize; ++dx) {
      const int colour = screen.read_pixel((column - 1) * Screen::kCellSize + dx, (row - 1) * Screen::kCellSize + dy);
      if (colour == 3) {
        seen[static_cast<std::size_t>(dy)] |= static_cast<std::uint8_t>(0x80 >> dx);
      } else if (colour != 0) {
        return '?';
      }
    }
  }
  // Printable characters first, so a blank cell reads as a blank.
  for (int code = 32; code < 127; ++code) {
    if (glyph_for(static_cast<unsigned char>(code)) == seen) return static_cast<char>(code);
  }
  for (int code = 0; code < 256; ++code) {
    if (glyph_for(static_cast<unsigned char>(code)) == seen) return static_cast<char>(code);
  }
  return '?';
}

// The text of a row of the graphics screen, columns first to last.
inline std::string graphics_row_text(const Screen& screen, int row, int first = 1, int last = 40) {
  std::string text;
  for (int column = first; column <= last; ++column) text += graphics_cell_text(screen, row, column);
  return text;
}

// The text at a row and column, as long as `length`.
inline std::string graphics_text_at(const Screen& screen, int row, int column, int length) {
  return graphics_row_text(screen, row, column, column + length - 1);
}

// The same for the text screen, from its stored cells.
inline std::string text_screen_row(const Screen& screen, int row, int first = 1, int last = 80) {
  std::string text;
  for (int column = first; column <= last; ++column) text += static_cast<char>(screen.text_at(row, column));
  return text;
}

// Every pixel of the picture as the player sees it, for comparing screens.
struct PictureCopy {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
  std::vector<Rgb> palette;
  friend bool operator==(const PictureCopy&, const PictureCopy&) = default;
};

inline PictureCopy copy_picture(const PictureSource& source) {
  const PictureView view = source.picture();
  return {view.width, view.height, {view.pixels.begin(), view.pixels.end()}, {view.palette.begin(), view.palette.end()}};
}

}  // namespace tp::testing
