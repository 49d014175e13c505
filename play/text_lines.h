#pragma once

#include <span>
#include <string_view>

#include "services/screen.h"

namespace tp {

// One line of a screen: its text starts at this cell and ends its line.
struct TextLine {
  int row;
  int column;
  std::string_view text;
};

inline void write_line(Screen& screen, const TextLine& line) {
  screen.set_text_cursor(line.row, line.column);
  screen.print_text(line.text, true);
}

// Writes the lines in the order of the table.
inline void write_lines(Screen& screen, std::span<const TextLine> lines) {
  for (const TextLine& line : lines) write_line(screen, line);
}

}  // namespace tp
