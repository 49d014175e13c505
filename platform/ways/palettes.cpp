#include "platform/ways/palettes.h"

#include <algorithm>

namespace tp {
namespace {

constexpr int kGraphicsWidth = 320;

struct PaletteColours {
  Palette palette;
  std::string_view name;
  std::array<Rgb, 4> colours;  // floor, ball and goal, walls, texts
};

// Each keeps the floor dark and the texts light; the two for colour blindness
// put the ball and the goal and the walls on the axis the eye still tells
// apart, far apart in lightness too.
constexpr std::array<PaletteColours, 4> kColours = {{
    {Palette::game, "game", {}},
    {Palette::contrast, "contrast", {{{0x00, 0x00, 0x00}, {0xFF, 0xA0, 0x00}, {0x40, 0x90, 0xFF}, {0xFF, 0xFF, 0xFF}}}},
    {Palette::redgreen, "redgreen", {{{0x00, 0x00, 0x00}, {0xF0, 0xE4, 0x42}, {0x00, 0x60, 0xD0}, {0xFF, 0xFF, 0xFF}}}},
    {Palette::blueyellow, "blueyellow", {{{0x00, 0x00, 0x00}, {0xFF, 0x30, 0x20}, {0x00, 0xA0, 0x90}, {0xFF, 0xFF, 0xFF}}}},
}};

const PaletteColours& entry_of(Palette palette) {
  return *std::find_if(kColours.begin(), kColours.end(), [&](const PaletteColours& p) { return p.palette == palette; });
}

}  // namespace

std::string_view name_of(Palette palette) { return entry_of(palette).name; }

std::optional<Palette> palette_named(std::string_view name) {
  for (const PaletteColours& p : kColours) {
    if (p.name == name) return p.palette;
  }
  return std::nullopt;
}

Palette next_palette(Palette palette) {
  const auto at = std::find(kPalettes.begin(), kPalettes.end(), palette);
  return at + 1 == kPalettes.end() ? kPalettes.front() : *(at + 1);
}

std::optional<std::array<Rgb, 4>> colours_of(Palette palette) {
  if (palette == Palette::game) return std::nullopt;
  return entry_of(palette).colours;
}

void show_in(Palette palette, std::span<Rgb> colours, int picture_width) {
  const std::optional<std::array<Rgb, 4>> shown = colours_of(palette);
  if (!shown || picture_width != kGraphicsWidth || colours.size() < shown->size()) return;
  std::copy(shown->begin(), shown->end(), colours.begin());
}

}  // namespace tp
