#include <gtest/gtest.h>

#include "services/colours.h"
#include "tests/support/machine.h"

namespace tp {
namespace {

// Looks a stored pixel number up in the current palette, so it gives the displayed colour, not the
// number.
Rgb shown(const Screen& s, int colour) { return s.picture().palette[static_cast<std::size_t>(colour)]; }

TEST(Modes, GraphicsModeStartsBlankWithCursorAndPenAtHome) {
  testing::Machine m;
  Screen& s = m.screen();
  s.plot_point(5, 5, 2);  // the colour survives switching screens
  s.enter_graphics_mode();
  EXPECT_EQ(s.mode(), ScreenMode::graphics);
  EXPECT_EQ(s.text_width(), 40);
  // 64000 is 320 x 200: the whole picture must be 0.
  EXPECT_EQ(testing::count_colour(s, 0), 64000);
  EXPECT_EQ(s.cursor_row(), 1);
  EXPECT_EQ(s.cursor_column(), 1);
  EXPECT_EQ(s.pen(), (Pen{160, 100}));
  EXPECT_EQ(s.drawing_colour(), 2);
  EXPECT_EQ(s.picture().width, 320);
}

TEST(Modes, ClearScreenResetsPixelsCursorAndPenButNotTheColour) {
  testing::Machine m;
  Screen& s = m.screen();
  s.enter_graphics_mode();
  s.fill_box(0, 0, 319, 199, 2);
  s.set_text_cursor(12, 7);
  s.clear_screen();
  EXPECT_EQ(testing::count_colour(s, 0), 64000);
  EXPECT_EQ(s.cursor_row(), 1);
  EXPECT_EQ(s.cursor_column(), 1);
  EXPECT_EQ(s.pen(), (Pen{160, 100}));
  EXPECT_EQ(s.drawing_colour(), 2);
}

struct PaletteCase {
  int background, palette;
  int colour0, colour1, colour2, colour3;  // adapter colour numbers
};

class PaletteRule : public ::testing::TestWithParam<PaletteCase> {};

TEST_P(PaletteRule, OnlyTheLowestBitOfThePaletteCounts) {
  const PaletteCase c = GetParam();
  testing::Machine m;
  Screen& s = m.screen();
  s.enter_graphics_mode();
  s.set_colours(c.background, c.palette);
  const int expected[4] = {c.colour0, c.colour1, c.colour2, c.colour3};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(shown(s, i), kAdapterColours[static_cast<std::size_t>(expected[i])]) << i;
}

// Palette 7 is odd and acts as 1, palette 6 acts as 0. Background 9 expects 11, 13 and 15, each 8
// above the 3, 5 and 7 expected with backgrounds 0 and 1.
INSTANTIATE_TEST_SUITE_P(All, PaletteRule,
                         ::testing::Values(PaletteCase{1, 1, 1, 3, 5, 7},   // blue, cyan, magenta, white
                                           PaletteCase{0, 7, 0, 3, 5, 7},   // black with the same three
                                           PaletteCase{0, 1, 0, 3, 5, 7},
                                           PaletteCase{0, 0, 0, 2, 4, 6},   // green, red, brown
                                           PaletteCase{0, 6, 0, 2, 4, 6},
                                           PaletteCase{9, 1, 9, 11, 13, 15}));

TEST(Modes, SettingColoursNeverChangesAStoredNumber) {
  testing::Machine m;
  Screen& s = m.screen();
  s.enter_graphics_mode();
  s.plot_point(3, 3, 1);
  // Only the look of number 1 may change here, not the number in the picture.
  s.set_colours(0, 0);
  EXPECT_EQ(s.read_pixel(3, 3), 1);
}

TEST(Modes, TextModeComesBackClearedInLightGreyOnBlack) {
  testing::Machine m;
  Screen& s = m.screen();
  // Other colours are set first, so that the 7 found below shows they were reset.
  s.set_colours(14, 1, 0);
  s.enter_graphics_mode();
  // Asking for 80 columns leaves graphics mode, as the next check shows.
  s.set_text_width(80);
  EXPECT_EQ(s.mode(), ScreenMode::text);
  s.enter_text_mode();
  EXPECT_EQ(s.text_width(), 80);
  s.print_text("A", false);
  const PictureView p = s.picture();
  bool grey = false;
  // The picture is 640 wide, so x + 640 runs along the second pixel row of the top left cell.
  for (int x = 0; x < 8; ++x) grey |= p.pixels[static_cast<std::size_t>(x + 640)] == 7;
  EXPECT_TRUE(grey);
  EXPECT_EQ(s.read_pixel(0, 0), -1);
}

TEST(Modes, ChangingTheTextWidthClearsTheScreen) {
  testing::Machine m;
  Screen& s = m.screen();
  s.print_text("HELLO", false);
  s.set_text_width(80);
  EXPECT_EQ(s.text_at(1, 1), 'H');  // same width: nothing happens
  s.set_text_width(40);
  EXPECT_EQ(s.text_at(1, 1), ' ');
  EXPECT_EQ(s.picture().width, 320);
}

}  // namespace
}  // namespace tp
