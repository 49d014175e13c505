#include <gtest/gtest.h>

#include <string>

#include "services/font.h"
#include "tests/support/machine.h"

namespace tp {
namespace {

class GraphicsText : public ::testing::Test {
 protected:
  void SetUp() override { s.enter_graphics_mode(); }

  // Whether a cell of the graphics screen shows exactly a character's glyph.
  bool cell_shows(int row, int column, unsigned char code) const {
    const Glyph& g = glyph_for(code);
    for (int dy = 0; dy < 8; ++dy)
      for (int dx = 0; dx < 8; ++dx) {
        // The highest bit of a glyph row is its leftmost pixel. Ink must be 3 and the rest 0, so
        // anything left over from an earlier drawing makes the cell fail.
        const int expected = (g[static_cast<std::size_t>(dy)] & (0x80 >> dx)) ? 3 : 0;
        if (s.read_pixel((column - 1) * 8 + dx, (row - 1) * 8 + dy) != expected) return false;
      }
    return true;
  }
  // Tries codes 32 to 126 in turn and takes the first match; a cell that matches none reads as
  // '?'.
  std::string row_text(int row, int first, int last) const {
    std::string out;
    for (int c = first; c <= last; ++c) {
      char found = '?';
      for (int code = 32; code < 127; ++code)
        if (cell_shows(row, c, static_cast<unsigned char>(code))) { found = static_cast<char>(code); break; }
      out += found;
    }
    return out;
  }

  // Must stay declared before s, which is bound to this machine's screen when the fixture is
  // built.
  testing::Machine m;
  Screen& s = m.screen();
};

struct NumberCase {
  int number;
  const char* shown;
};

TEST_F(GraphicsText, NumbersAreSignDigitsAndABlankAndCoverTheLongerOneBefore) {
  // The order matters, as each number is printed over the one before. The closing blank of " 99 "
  // falls in column 34, where " 100 " had its last digit.
  const NumberCase cases[] = {{100, " 100 "}, {99, " 99 "}, {0, " 0 "}, {-1, "-1 "}};
  s.set_text_cursor(7, 31);
  s.print_number(100, true);
  for (const NumberCase& c : cases) {
    s.set_text_cursor(7, 31);
    s.print_number(c.number, true);
    const std::string shown = c.shown;
    EXPECT_EQ(row_text(7, 31, 30 + static_cast<int>(shown.size())), shown) << c.number;
    EXPECT_EQ(s.cursor_row(), 8);
    EXPECT_EQ(s.cursor_column(), 1);
  }
  // After -1 over 0 over 99 over 100 no digit of the older numbers is left.
  EXPECT_EQ(row_text(7, 31, 35), "-1   ");
}

TEST_F(GraphicsText, ScoreFieldAfterAQuitCoversEveryWidth) {
  s.set_text_cursor(7, 31);
  s.print_number(100, true);
  s.set_text_cursor(7, 31);
  // The second closing blank is needed to reach column 34 and cover the last digit of 100.
  s.print_text(" 0  ", true);
  EXPECT_EQ(row_text(7, 31, 35), " 0   ");
}

TEST_F(GraphicsText, ThirtyNineBlanksClearTheRowButColumnForty) {
  s.fill_box(0, 80, 319, 87, 2);
  s.set_text_cursor(11, 1);
  s.print_text(std::string(39, ' '), true);
  // 39 cells of 8 pixels end at x 311, so column 40 keeps its colour 2.
  EXPECT_EQ(testing::count_colour(s, 0, 0, 80, 311, 87), 312 * 8);
  EXPECT_EQ(testing::count_colour(s, 2, 312, 80, 319, 87), 8 * 8);
  EXPECT_EQ(s.cursor_row(), 12);
  EXPECT_EQ(s.cursor_column(), 1);
}

TEST_F(GraphicsText, TextEndingInColumnFortyMovesOnAtOnce) {
  s.set_text_cursor(3, 1);
  s.print_text(std::string(40, 'X'), false);
  EXPECT_EQ(s.cursor_row(), 4);
  EXPECT_EQ(s.cursor_column(), 1);
  // The cursor has already wrapped to row 4, so this new line moves on again and leaves that row
  // empty.
  s.print_text("", true);
  EXPECT_EQ(s.cursor_row(), 5);
}

TEST_F(GraphicsText, TextThatDoesNotFitStartsOnANewLineUnlessInColumnOne) {
  s.set_text_cursor(2, 35);
  s.print_text("ABCDEFG", false);  // 7 characters, 6 columns left
  EXPECT_TRUE(cell_shows(3, 1, 'A'));
  EXPECT_TRUE(cell_shows(2, 35, ' '));
  s.set_text_cursor(5, 1);
  s.print_text(std::string(41, 'Y'), false);  // from column 1 it simply runs on
  EXPECT_TRUE(cell_shows(5, 40, 'Y'));
  EXPECT_TRUE(cell_shows(6, 1, 'Y'));
  EXPECT_EQ(s.cursor_column(), 2);
}

TEST_F(GraphicsText, NewLineFromRowTwentyFourScrollsTheWholePictureUp) {
  s.fill_box(90, 35, 215, 160, 2);  // a maze's walls
  s.set_text_cursor(25, 1);
  s.print_text("Z", false);
  s.set_text_cursor(24, 1);
  s.print_text("W", true);
  EXPECT_EQ(s.cursor_row(), 24);
  EXPECT_EQ(s.cursor_column(), 1);
  // A scroll moves the picture up by one text row, 8 pixels: 35 becomes 27 and 160 becomes 152.
  EXPECT_EQ(s.read_pixel(90, 27), 2);   // was y 35
  EXPECT_EQ(s.read_pixel(90, 26), 0);
  EXPECT_EQ(s.read_pixel(215, 152), 2); // was y 160
  EXPECT_EQ(s.read_pixel(215, 153), 0);
  EXPECT_TRUE(cell_shows(23, 1, 'W'));
  EXPECT_EQ(testing::count_colour(s, 0, 0, 184, 319, 191), 320 * 8);  // row 24 blank
  EXPECT_TRUE(cell_shows(25, 1, 'Z'));                                  // row 25 stays
  s.set_text_cursor(25, 3);
  s.print_text("", true);  // a new line from row 25 scrolls too and lands on row 24
  EXPECT_EQ(s.cursor_row(), 24);
  EXPECT_TRUE(cell_shows(22, 1, 'W'));
}

TEST_F(GraphicsText, TextOverWallsReplacesTheWholeCell) {
  // The box fills two cells, so the check at x 8 shows that the character stops at the edge of its
  // own.
  s.fill_box(0, 0, 15, 7, 2);
  s.set_text_cursor(1, 1);
  s.print_text("A", false);
  int white = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const int c = s.read_pixel(x, y);
      EXPECT_TRUE(c == 0 || c == 3);
      white += c == 3;
    }
  EXPECT_GT(white, 0);
  EXPECT_EQ(s.read_pixel(8, 0), 2);
}

TEST_F(GraphicsText, ArrowsAreCharacters24To27NotControlCodes) {
  s.set_text_cursor(10, 1);
  s.print_text(std::string{'\x18', '\x19', '\x1a', '\x1b'}, true);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(cell_shows(10, 1 + i, static_cast<unsigned char>(24 + i)));
}

TEST_F(GraphicsText, ControlCodesMoveTheCursorAndWriteNothingButTabBlanks) {
  // The row is filled with colour 2 first, so that cells blanked to 0 can be told from untouched
  // ones.
  s.fill_box(0, 0, 319, 7, 2);
  s.set_text_cursor(1, 3);
  s.print_text("\t", false);
  EXPECT_EQ(s.cursor_column(), 9);
  EXPECT_EQ(testing::count_colour(s, 0, 16, 0, 63, 7), 48 * 8);  // columns 3-8 blanked
  // Two steps right and one left from column 9 end in column 10.
  s.print_text("\x1c\x1c\x1d", false);
  EXPECT_EQ(s.cursor_column(), 10);
  s.print_text("\r", false);
  EXPECT_EQ(s.cursor_row(), 2);
  EXPECT_EQ(s.cursor_column(), 1);
  s.print_text("\n", false);
  EXPECT_EQ(s.cursor_row(), 3);
  EXPECT_EQ(testing::count_colour(s, 2, 64, 0, 319, 7), 256 * 8);  // the rest untouched
  EXPECT_TRUE(m.platform.tones().empty());
  s.print_text("\a", false);
  ASSERT_EQ(m.platform.tones().size(), 1u);
  EXPECT_EQ(m.platform.tones()[0].frequency_hz, 800);
  s.print_text("\f", false);
  EXPECT_EQ(testing::count_colour(s, 0), 64000);
  EXPECT_EQ(s.cursor_row(), 1);
}

TEST(TextScreen, KeepsCharactersAndTheirColours) {
  testing::Machine m;
  Screen& s = m.screen();
  EXPECT_EQ(s.mode(), ScreenMode::text);
  EXPECT_EQ(s.text_width(), 80);
  s.set_text_cursor(10, 5);
  s.print_text("DO YOU", true);
  EXPECT_EQ(s.text_at(10, 5), 'D');
  EXPECT_EQ(s.text_at(10, 10), 'U');
  EXPECT_EQ(s.cursor_row(), 11);
  const PictureView p = s.picture();
  EXPECT_EQ(p.width, 640);
  EXPECT_EQ(p.height, 200);
  // Light grey ink on black.
  bool ink = false;
  // Row 10, column 5 starts at y 9 * 8 = 72 and x 4 * 8 = 32: the cell of the 'D'.
  for (int y = 72; y < 80; ++y)
    for (int x = 32; x < 40; ++x) {
      const auto v = p.pixels[static_cast<std::size_t>(y * 640 + x)];
      EXPECT_TRUE(v == 0 || v == 7);
      ink |= v == 7;
    }
  EXPECT_TRUE(ink);
  s.set_text_cursor(1, 75);
  s.print_text("ABCDEFGH", false);  // does not fit: starts on row 2
  EXPECT_EQ(s.text_at(2, 1), 'A');
}

}  // namespace
}  // namespace tp
