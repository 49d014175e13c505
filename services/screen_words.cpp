#include "services/screen_words.h"

#include <cstdint>

#include "services/font.h"

namespace tp {
namespace {

constexpr int kInk = 3;
constexpr int kFloor = 0;

std::optional<unsigned char> graphics_character(const Screen& screen, int row, int column) {
  Glyph seen{};
  for (int dy = 0; dy < Screen::kCellSize; ++dy) {
    for (int dx = 0; dx < Screen::kCellSize; ++dx) {
      const int colour = screen.read_pixel((column - 1) * Screen::kCellSize + dx, (row - 1) * Screen::kCellSize + dy);
      if (colour == kInk) {
        seen[static_cast<std::size_t>(dy)] |= static_cast<std::uint8_t>(0x80 >> dx);
      } else if (colour != kFloor) {
        return std::nullopt;
      }
    }
  }
  // The printable characters first, so that a blank cell reads as a blank.
  for (int code = 32; code < 127; ++code) {
    if (glyph_for(static_cast<unsigned char>(code)) == seen) return static_cast<unsigned char>(code);
  }
  for (int code = 0; code < 256; ++code) {
    if (glyph_for(static_cast<unsigned char>(code)) == seen) return static_cast<unsigned char>(code);
  }
  return std::nullopt;
}

}  // namespace

std::optional<unsigned char> shown_character(const Screen& screen, int row, int column) {
  if (screen.mode() == ScreenMode::text) return screen.text_at(row, column);
  return graphics_character(screen, row, column);
}

std::string screen_words(const Screen& screen) {
  std::string words;
  for (int row = 1; row <= Screen::kRows; ++row) {
    std::string line;
    bool blank_before = false;
    for (int column = 1; column <= screen.text_width(); ++column) {
      const std::optional<unsigned char> shown = shown_character(screen, row, column);
      const bool printable = shown && *shown > ' ' && *shown < 127;
      if (!printable) {
        blank_before = !line.empty();
        continue;
      }
      if (blank_before) line += ' ';
      blank_before = false;
      line += static_cast<char>(*shown);
    }
    if (line.empty()) continue;
    if (!words.empty()) words += '\n';
    words += line;
  }
  return words;
}

}  // namespace tp
