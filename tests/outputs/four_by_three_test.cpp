/*
 * Checks that at_four_by_three scales a picture by the smallest whole factor on each axis that
 * gives a 4:3 shape, repeats each source pixel over its block, and answers an empty picture when
 * the pixels do not cover the size.
 */
#include "outputs/four_by_three.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tp {
namespace {

TEST(FourByThree, EachPixelIsTheFewestWholePixelsThatMakeThePicture4By3) {
  struct Case {
    std::string what;
    int width, height;
    int x_factor, y_factor;
  };
  // The factors are 4 * height to 3 * width in lowest terms: 320 by 200 gives 800:960, so 5 and 6,
  // and a picture of 1600 by 1200.
  const Case cases[] = {
      {"the graphics screen", 320, 200, 5, 6},
      {"the text screen", 640, 200, 5, 12},
      {"a picture 4:3 already", 4, 3, 1, 1},
      {"a square", 30, 30, 4, 3},
  };
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> pixels(static_cast<std::size_t>(c.width * c.height), 1);
    const std::vector<Rgb> palette = {{0, 0, 0}, {0xFF, 0x55, 0xFF}};
    const EnlargedPicture enlarged = at_four_by_three(PictureView{c.width, c.height, pixels, palette, 7});
    EXPECT_EQ(enlarged.x_factor, c.x_factor) << c.what;
    EXPECT_EQ(enlarged.y_factor, c.y_factor) << c.what;
    EXPECT_EQ(enlarged.width, c.width * c.x_factor) << c.what;
    EXPECT_EQ(enlarged.height, c.height * c.y_factor) << c.what;
    EXPECT_EQ(enlarged.width * 3, enlarged.height * 4) << c.what;
    EXPECT_EQ(enlarged.palette, palette) << c.what;
  }
}

// Every pixel lands in its own block, none shifted into its neighbour's.
TEST(FourByThree, EachPixelFillsItsBlock) {
  const std::vector<std::uint8_t> pixels = {0, 1, 2, 3, 4, 5};  // 3 wide, 2 high
  const std::vector<Rgb> palette(6, Rgb{1, 2, 3});
  const EnlargedPicture enlarged = at_four_by_three(PictureView{3, 2, pixels, palette, 0});
  // Here 4 * 2 to 3 * 3 is 8:9, already in lowest terms, so 3 by 2 becomes 24 by 18.
  ASSERT_EQ(enlarged.x_factor, 8);
  ASSERT_EQ(enlarged.y_factor, 9);
  ASSERT_EQ(enlarged.pixels.size(), 24u * 18u);
  for (int y = 0; y < 18; ++y) {
    for (int x = 0; x < 24; ++x) {
      // Whole-number division leads back to the source pixel: (8,9) is the first of the block for
      // column 1, row 1, so it holds pixels[4].
      ASSERT_EQ(enlarged.pixels[static_cast<std::size_t>(y * 24 + x)], pixels[static_cast<std::size_t>((y / 9) * 3 + x / 8)])
          << x << "," << y;
    }
  }
  const PictureView view = enlarged.view();
  EXPECT_EQ(view.width, 24);
  EXPECT_EQ(view.height, 18);
}

TEST(FourByThree, APictureWithoutPixelsStaysEmpty) {
  // A size of 4 by 4 needs 16 pixels; with two, the result must be empty.
  const std::vector<std::uint8_t> too_few = {0, 1};
  const std::vector<Rgb> palette(2, Rgb{0, 0, 0});
  EXPECT_EQ(at_four_by_three(PictureView{0, 0, {}, palette, 0}).width, 0);
  EXPECT_EQ(at_four_by_three(PictureView{4, 4, too_few, palette, 0}).width, 0) << "fewer pixels than its size says";
}

}  // namespace
}  // namespace tp
