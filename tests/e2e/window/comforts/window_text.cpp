#include "window_text.h"

#include "platform/sdl/placement.h"
#include "services/font.h"

namespace tp::e2e {
namespace {

constexpr int kGameWidth = 320;
constexpr int kGameHeight = 200;
constexpr int kCell = 8;
// Text is grey or white, dimmed to half at the least; the background,
// walls and ball all lack one of the three colours.
constexpr int kInkAtLeast = 0x40;

int centre_of(int index, int count, int start, int length) {
  return start + static_cast<int>((2LL * index + 1) * length / (2LL * count));
}

}  // namespace

std::string window_text(const testing::RgbPicture& window, int row, int column, int length) {
  const Placement place = place_picture(window.width, window.height, kGameWidth, kGameHeight, false);
  std::string text;
  for (int c = column; c < column + length; ++c) {
    Glyph seen{};
    for (int dy = 0; dy < kCell; ++dy) {
      for (int dx = 0; dx < kCell; ++dx) {
        const int x = centre_of((c - 1) * kCell + dx, kGameWidth, place.x, place.width);
        const int y = centre_of((row - 1) * kCell + dy, kGameHeight, place.y, place.height);
        const Rgb shown = window.at(x, y);
        if (shown.r >= kInkAtLeast && shown.g >= kInkAtLeast && shown.b >= kInkAtLeast) {
          seen[static_cast<std::size_t>(dy)] |= static_cast<std::uint8_t>(0x80 >> dx);
        }
      }
    }
    char found = '?';
    for (int code = 32; code < 127 && found == '?'; ++code) {
      if (glyph_for(static_cast<unsigned char>(code)) == seen) found = static_cast<char>(code);
    }
    text += found;
  }
  return text;
}

}  // namespace tp::e2e
