#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "services/screen.h"
#include "services/screen_words.h"

namespace tp::testing {

// The character a cell of the graphics screen shows, by the screen's own
// reading (services/screen_words.h); a cell that holds anything else (maze
// walls, the ball, the goal) reads as '?'.
inline char graphics_cell_text(const Screen& screen, int row, int column) {
  const std::optional<unsigned char> shown = shown_character(screen, row, column);
  return shown ? static_cast<char>(*shown) : '?';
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
