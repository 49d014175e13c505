/*
 * Checks the 8 by 8 glyphs that glyph_for() returns against rules of legibility and shape, not
 * against stored pictures. lit() is the one place that knows which bit is which column; bounds(),
 * row_width() and column_height() build on it, and the tests compare what those return.
 * drawn_codes() sets which codes must show a shape and differ from one another, so a newly drawn
 * code belongs there.
 */
#include "services/font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tp {
namespace {

constexpr unsigned char kUp = 24;
constexpr unsigned char kDown = 25;
constexpr unsigned char kRight = 26;
constexpr unsigned char kLeft = 27;

// The highest bit is the leftmost pixel: x 0 tests 0x80 and x 7 tests 0x01. Both x and y must lie
// in 0 to 7.
bool lit(const Glyph& g, int x, int y) { return (g[y] & (0x80u >> x)) != 0; }

bool blank(const Glyph& g) {
  return std::all_of(g.begin(), g.end(), [](std::uint8_t row) { return row == 0; });
}

// Every code that is meant to carry a visible shape.
std::vector<unsigned char> drawn_codes() {
  std::vector<unsigned char> codes = {kUp, kDown, kRight, kLeft};
  // The 94 codes from 33 to 126 join the four arrows, 98 in all. Space, 32, is left out because it
  // must be blank.
  for (int c = 33; c <= 126; ++c) codes.push_back(static_cast<unsigned char>(c));
  return codes;
}

std::string name(unsigned char code) {
  if (code >= 33 && code <= 126) return std::string("'") + static_cast<char>(code) + "'";
  return "code " + std::to_string(code);
}

// Starts inside out, so the first lit pixel sets all four edges. The edges are inclusive: one
// pixel at x 3 has left and right 3 and width 1. A blank glyph keeps the starting values, and its
// width is -8.
struct Box {
  int left = 8, right = -1, top = 8, bottom = -1;
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
};

Box bounds(const Glyph& g) {
  Box b;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      if (!lit(g, x, y)) continue;
      b.left = std::min(b.left, x);
      b.right = std::max(b.right, x);
      b.top = std::min(b.top, y);
      b.bottom = std::max(b.bottom, y);
    }
  }
  return b;
}

int row_width(const Glyph& g, int y) {
  int n = 0;
  for (int x = 0; x < 8; ++x) n += lit(g, x, y);
  return n;
}

int column_height(const Glyph& g, int x) {
  int n = 0;
  for (int y = 0; y < 8; ++y) n += lit(g, x, y);
  return n;
}

TEST(Font, EveryDrawnCodeShowsSomething) {
  for (unsigned char code : drawn_codes()) {
    EXPECT_FALSE(blank(glyph_for(code))) << name(code);
  }
}

TEST(Font, SpaceAndUndrawnCodesAreBlank) {
  // The samples include the neighbours of the drawn ranges: 23 and 28 around the arrows, 32 and
  // 127 around the printable codes.
  for (unsigned char code : {0, 1, 23, 28, 31, 32, 127, 128, 200, 255}) {
    EXPECT_TRUE(blank(glyph_for(code))) << "code " << int(code);
  }
}

TEST(Font, NoTwoDrawnGlyphsLookAlike) {
  const auto codes = drawn_codes();
  for (std::size_t i = 0; i < codes.size(); ++i) {
    // Starting at i + 1 compares each pair once and no glyph with itself.
    for (std::size_t j = i + 1; j < codes.size(); ++j) {
      EXPECT_NE(glyph_for(codes[i]), glyph_for(codes[j])) << name(codes[i]) << " and " << name(codes[j]);
    }
  }
}

// The rightmost column is the gap between neighbouring characters on a line.
TEST(Font, RightmostColumnStaysDark) {
  // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would not
  // end.
  for (int code = 0; code < 256; ++code) {
    for (int y = 0; y < 8; ++y) {
      EXPECT_FALSE(lit(glyph_for(static_cast<unsigned char>(code)), 7, y))
          << name(static_cast<unsigned char>(code)) << " row " << y;
    }
  }
}

// The bottom row is the gap between lines; only descenders and the low marks
// may use it, and the descenders must.
TEST(Font, OnlyDescendersReachTheBottomRow) {
  const std::string reaching = ",;_gjpqy";
  for (int code = 0; code < 256; ++code) {
    const auto c = static_cast<unsigned char>(code);
    const bool expected = c >= 33 && c <= 126 && reaching.find(static_cast<char>(c)) != std::string::npos;
    // Comparing for equality checks both ways: a listed character must use row 7, and any other
    // code must leave it dark.
    EXPECT_EQ(glyph_for(c)[7] != 0, expected) << name(c);
  }
}

// Capitals and digits fill the full cell height; short lowercase letters
// start two rows lower, tall ones at the top, so the case of a letter shows.
TEST(Font, LetterHeightsMatchTheirCase) {
  // The letters i, j and t are in no group, so their heights are not checked here.
  struct Group {
    std::string letters;
    int first_row;
  };
  const Group groups[] = {
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 0},
      {"bdfhkl", 0},
      {"acegmnopqrsuvwxyz", 2},
  };
  for (const Group& group : groups) {
    for (char c : group.letters) {
      const Box b = bounds(glyph_for(static_cast<unsigned char>(c)));
      EXPECT_EQ(b.top, group.first_row) << "'" << c << "'";
      // Row 6 is the last above the gap between lines. Descenders go on to row 7, so this is a
      // lower limit and not an exact value.
      EXPECT_GE(b.bottom, 6) << "'" << c << "'";
    }
  }
}

// Each pair is drawn as left-right mirror images of one another, up to
// where they sit in the cell.
TEST(Font, MirroredPairsAreMirrorImages) {
  const std::pair<unsigned char, unsigned char> pairs[] = {
      {'(', ')'}, {'[', ']'}, {'{', '}'}, {'<', '>'}, {'/', '\\'}, {'b', 'd'}, {kLeft, kRight},
  };
  for (auto [a, b] : pairs) {
    const Glyph& ga = glyph_for(a);
    const Glyph& gb = glyph_for(b);
    const Box ba = bounds(ga);
    const Box bb = bounds(gb);
    // These stop the test on a mismatch because the loops below use the box of the first glyph for
    // both.
    ASSERT_EQ(ba.width(), bb.width()) << name(a) << " vs " << name(b);
    ASSERT_EQ(ba.top, bb.top) << name(a) << " vs " << name(b);
    ASSERT_EQ(ba.bottom, bb.bottom) << name(a) << " vs " << name(b);
    for (int y = ba.top; y <= ba.bottom; ++y) {
      for (int i = 0; i < ba.width(); ++i) {
        // Columns count from the left edge of one box and the right edge of the other, so the
        // place in the cell drops out. With boxes at 1 to 4 and 2 to 5, column 1 is held against 5
        // and column 4 against 2.
        EXPECT_EQ(lit(ga, ba.left + i, y), lit(gb, bb.right - i, y)) << name(a) << " vs " << name(b) << " row " << y;
      }
    }
  }
}

// Two slashes swapped with each other would still be mirror images, so the direction needs a test
// of its own.
TEST(Font, SlashesLeanTheRightWay) {
  const Glyph& slash = glyph_for('/');
  const Glyph& backslash = glyph_for('\\');
  const Box s = bounds(slash);
  const Box bs = bounds(backslash);
  EXPECT_TRUE(lit(slash, s.right, s.top));
  EXPECT_TRUE(lit(slash, s.left, s.bottom));
  EXPECT_TRUE(lit(backslash, bs.left, bs.top));
  EXPECT_TRUE(lit(backslash, bs.right, bs.bottom));
}

// An arrow is a long shaft with its head, the widest part across the shaft,
// at the end it points to.
TEST(Font, ArrowsPointTheirWay) {
  {
    const Glyph& up = glyph_for(kUp);
    const Glyph& down = glyph_for(kDown);
    for (const Glyph* g : {&up, &down}) {
      const Box b = bounds(*g);
      EXPECT_GT(b.height(), b.width());
    }
    auto widest_row = [](const Glyph& g) {
      int best = 0;
      for (int y = 1; y < 8; ++y) {
        // The strict comparison keeps the topmost row when several are equally wide.
        if (row_width(g, y) > row_width(g, best)) best = y;
      }
      return best;
    };
    const Box bu = bounds(up);
    const Box bd = bounds(down);
    // Both sides are doubled to avoid a half row in the middle. For an arrow in rows 0 to 6 the
    // sum is 6: a head in row 2 gives 4 and passes, one in row 3 gives 6 and fails.
    EXPECT_LT(widest_row(up) * 2, bu.top + bu.bottom) << "up arrow head is not at the top";
    EXPECT_GT(widest_row(down) * 2, bd.top + bd.bottom) << "down arrow head is not at the bottom";
  }
  {
    const Glyph& right = glyph_for(kRight);
    const Glyph& left = glyph_for(kLeft);
    for (const Glyph* g : {&right, &left}) {
      const Box b = bounds(*g);
      EXPECT_GT(b.width(), b.height());
    }
    auto tallest_column = [](const Glyph& g) {
      int best = 0;
      for (int x = 1; x < 8; ++x) {
        if (column_height(g, x) > column_height(g, best)) best = x;
      }
      return best;
    };
    const Box br = bounds(right);
    const Box bl = bounds(left);
    // The same test turned sideways: with columns 0 to 6 the head must be in column 4 or further
    // right, as 8 > 6 but 3 * 2 is not.
    EXPECT_GT(tallest_column(right) * 2, br.left + br.right) << "right arrow head is not on the right";
    EXPECT_LT(tallest_column(left) * 2, bl.left + bl.right) << "left arrow head is not on the left";
  }
}

}  // namespace
}  // namespace tp
