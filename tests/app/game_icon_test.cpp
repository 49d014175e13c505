/*
 * Holds the icon drawn in code to the packaged PNG, and pins down the two steps behind it: drawing
 * at a whole-number scale, and turning palette numbers into colours with icon_of. Width, height
 * and pixel count are compared before any pixel, so the loops can index both sides with one
 * number.
 */
#include "app/game_icon.h"

#include <gtest/gtest.h>

#include "platform/sdl/window_manners.h"
#include "tests/support/png_file.h"

namespace tp {
namespace {

// The window's icon is drawn at start; it must be the icon the desktop entry
// installs, colour for colour.
TEST(GameIcon, IsThePackagedIconPixelForPixel) {
  const testing::ReadPng packaged = testing::read_png(TP_TEST_DATA "/../packaging/trundlepaths.png");
  ASSERT_TRUE(packaged.ok);
  const WindowIcon icon = icon_of(draw_game_icon().picture());
  ASSERT_EQ(icon.width, packaged.width);
  ASSERT_EQ(icon.height, packaged.height);
  ASSERT_EQ(icon.pixels.size(), packaged.pixels.size());
  std::size_t differing = 0;
  for (std::size_t i = 0; i < icon.pixels.size(); ++i) {
    // The PNG stores palette numbers and the icon stores colours. A number outside the palette
    // makes at() throw, which fails the test.
    if (icon.pixels[i] != packaged.palette.at(packaged.pixels[i])) ++differing;
  }
  EXPECT_EQ(differing, 0u);
}

TEST(GameIcon, ScalesByWholePixels) {
  const GameIcon one = draw_game_icon(1);
  const GameIcon two = draw_game_icon(2);
  ASSERT_EQ(two.size, 2 * one.size);
  for (int y = 0; y < two.size; ++y) {
    for (int x = 0; x < two.size; ++x) {
      // Halving rounds down, so x = 6 and x = 7 both read column 3 of the small icon: each source
      // pixel fills a 2 by 2 block.
      ASSERT_EQ(two.pixels[static_cast<std::size_t>(y * two.size + x)],
                one.pixels[static_cast<std::size_t>((y / 2) * one.size + x / 2)])
          << x << ", " << y;
    }
  }
}

TEST(WindowIcon, ColoursEachNumberByThePaletteAndRefusesAShortPicture) {
  // The 7 lies outside the two-colour palette and must come out black.
  const std::vector<std::uint8_t> pixels = {0, 1, 1, 7};
  const std::vector<Rgb> palette = {{0, 0, 0xAA}, {0, 0xAA, 0xAA}};
  const WindowIcon icon = icon_of(PictureView{2, 2, pixels, palette, 0});
  EXPECT_EQ(icon.pixels, (std::vector<Rgb>{{0, 0, 0xAA}, {0, 0xAA, 0xAA}, {0, 0xAA, 0xAA}, {0, 0, 0}}));
  // Three by two needs six pixels and only four are there.
  EXPECT_TRUE(icon_of(PictureView{3, 2, pixels, palette, 0}).pixels.empty());
}

}  // namespace
}  // namespace tp
