#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "tests/support/machine.h"

namespace tp {
namespace {

using PixelSet = std::set<std::pair<int, int>>;

// A pixel drawn twice is in the set once, so size() counts lit pixels and not drawing steps.
PixelSet pixels_of(const Screen& s, int colour) {
  PixelSet out;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      if (s.read_pixel(x, y) == colour) out.insert({x, y});
  return out;
}

class Drawing : public ::testing::Test {
 protected:
  void SetUp() override { s.enter_graphics_mode(); }
  testing::Machine m;
  // Refers into m, so it must stay declared after it.
  Screen& s = m.screen();
};

TEST_F(Drawing, BallCircleLeavesItsCentreAloneWhenDrawnAndErased) {
  s.plot_point(42, 157, 2);
  s.draw_circle(42, 157, 1, 1);
  EXPECT_EQ(pixels_of(s, 1), (PixelSet{{41, 157}, {43, 157}, {42, 156}, {42, 158}}));
  EXPECT_EQ(s.read_pixel(42, 157), 2);
  EXPECT_EQ(s.pen(), (Pen{42, 157}));
  EXPECT_EQ(s.drawing_colour(), 1);
  // Erasing is the same circle drawn in colour 0. The centre was given colour 2 beforehand to show
  // that neither pass touches it.
  s.draw_circle(42, 157, 1, 0);
  EXPECT_TRUE(pixels_of(s, 1).empty());
  EXPECT_EQ(s.read_pixel(42, 157), 2);
}

TEST_F(Drawing, RadiusFiveCircleIsTheTwentyEightPixelFigure) {
  s.draw_circle(100, 100, 5, 2);
  PixelSet expected;
  for (int dx = -2; dx <= 2; ++dx) { expected.insert({100 + dx, 96}); expected.insert({100 + dx, 104}); }
  for (int dy : {-3, 3}) for (int dx : {-3, 3}) expected.insert({100 + dx, 100 + dy});
  for (int dy : {-2, 2}) for (int dx : {-5, -4, 4, 5}) expected.insert({100 + dx, 100 + dy});
  for (int dy : {-1, 0, 1}) for (int dx : {-5, 5}) expected.insert({100 + dx, 100 + dy});
  EXPECT_EQ(expected.size(), 28u);
  EXPECT_EQ(pixels_of(s, 2), expected);
}

TEST_F(Drawing, RadiusZeroCircleIsItsCentre) {
  s.draw_circle(10, 10, 0, 3);
  EXPECT_EQ(pixels_of(s, 3), (PixelSet{{10, 10}}));
}

TEST_F(Drawing, CirclePointsOffTheScreenAreSkippedNotMoved) {
  s.draw_circle(0, 0, 5, 2);
  for (const auto& [x, y] : pixels_of(s, 2)) {
    EXPECT_GE(x, 0);
    EXPECT_GE(y, 0);
  }
  // Moving a point such as (-5,0) to the nearest edge would light (0,0), so a dark centre shows
  // that such points are dropped.
  EXPECT_EQ(s.read_pixel(0, 0), 0);  // no point of the figure lies on the centre
  EXPECT_EQ(s.read_pixel(5, 0), 2);
  EXPECT_EQ(s.read_pixel(0, 4), 2);
  EXPECT_EQ(pixels_of(s, 2).size(), 8u);  // (5,0) (5,1) (4,2) (5,2) (3,3) (0..2,4)
}

TEST_F(Drawing, ReadPixelIsMinusOneOffTheScreen) {
  s.plot_point(319, 199, 2);
  EXPECT_EQ(s.read_pixel(-1, 0), -1);
  EXPECT_EQ(s.read_pixel(320, 0), -1);
  EXPECT_EQ(s.read_pixel(0, 200), -1);
  EXPECT_EQ(s.read_pixel(0, -1), -1);
  EXPECT_EQ(s.read_pixel(319, 199), 2);
}

TEST_F(Drawing, PointOffTheScreenMovesThePenAndAPathStartsThere) {
  s.plot_point(400, 10);
  EXPECT_TRUE(pixels_of(s, 3).empty());
  EXPECT_EQ(s.pen(), (Pen{400, 10}));
  EXPECT_EQ(s.drawing_colour(), 3);
  // The path runs from x 400 to 300. With its start moved to 319 it covers 300 to 319, which is 20
  // pixels.
  ASSERT_TRUE(s.draw_path("c2 l100").ok());
  // The line from (400,10) to (300,10) has its start moved onto the screen.
  EXPECT_EQ(pixels_of(s, 2).size(), 20u);
  EXPECT_EQ(s.read_pixel(300, 10), 2);
  EXPECT_EQ(s.read_pixel(319, 10), 2);
  EXPECT_EQ(s.pen(), (Pen{300, 10}));
}

TEST_F(Drawing, LineEndsAreMovedOntoTheScreenEachCoordinateAlone) {
  s.draw_line(-10, 5, 10, 5, 2);
  EXPECT_EQ(pixels_of(s, 2).size(), 11u);  // x 0-10
  EXPECT_EQ(s.pen(), (Pen{10, 5}));
}

TEST_F(Drawing, LineWithEqualDistancesStepsAlongYAndHitsBothEnds) {
  s.draw_line(10, 10, 14, 14, 2);
  EXPECT_EQ(pixels_of(s, 2), (PixelSet{{10, 10}, {11, 11}, {12, 12}, {13, 13}, {14, 14}}));
}

TEST_F(Drawing, ShallowLineFollowsTheErrorTerm) {
  // dx 4, dy 2: the error starts at 2 and the minor step comes on every second pixel.
  s.draw_line(0, 0, 4, 2, 2);
  // At x 1 and x 3 the exact line lies halfway between two rows, and the expected set fixes the
  // choice: the higher y, (1,1) and (3,2).
  EXPECT_EQ(pixels_of(s, 2), (PixelSet{{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}));
}

TEST_F(Drawing, BoxesTakeCornersInEitherOrderAndLeaveThePenOnTheSecond) {
  s.draw_box(20, 30, 10, 25, 2);
  // The box is 11 wide and 6 high: two rows of 11, and two sides of 4 between them so that corners
  // count once. The filled box below is 6 by 6, hence 36.
  EXPECT_EQ(pixels_of(s, 2).size(), 2u * 11 + 2u * 4);
  EXPECT_EQ(s.read_pixel(15, 27), 0);
  EXPECT_EQ(s.pen(), (Pen{10, 25}));
  s.fill_box(40, 60, 35, 55, 1);
  EXPECT_EQ(pixels_of(s, 1).size(), 36u);
  EXPECT_EQ(s.pen(), (Pen{35, 55}));
  EXPECT_EQ(s.drawing_colour(), 1);
}

TEST_F(Drawing, PathLettersInEitherCaseAndBlanksAnywhereDrawTheSame) {
  testing::Machine other;
  other.screen().enter_graphics_mode();
  s.plot_point(100, 100);
  ASSERT_TRUE(s.draw_path("c2 U5 R10 d25 r5 d10 r5").ok());
  other.screen().plot_point(100, 100);
  // The blank inside "d1 0" must not split the number. Read as 10, the moves end at x 100+10+5+5 =
  // 120 and y 100-5+25+10 = 130, as in the first path.
  ASSERT_TRUE(other.screen().draw_path("C 2u5 r 10 D25R5 d1 0 r5").ok());
  EXPECT_EQ(pixels_of(s, 2), pixels_of(other.screen(), 2));
  EXPECT_EQ(s.pen(), other.screen().pen());
  EXPECT_EQ(s.pen(), (Pen{120, 130}));
}

TEST_F(Drawing, BlankBetweenLetterAndNumberMovesTheSame) {
  s.plot_point(50, 50);
  ASSERT_TRUE(s.draw_path("c2 r 10").ok());
  // Ten steps light 11 pixels, because the starting point is drawn over in colour 2 as well.
  EXPECT_EQ(pixels_of(s, 2).size(), 11u);
  EXPECT_EQ(s.pen(), (Pen{60, 50}));
}

TEST_F(Drawing, ColourAloneSetsTheColourForTheNextPath) {
  s.plot_point(150, 40);
  ASSERT_TRUE(s.draw_path("c2").ok());
  EXPECT_EQ(s.pen(), (Pen{150, 40}));
  // Setting a colour draws nothing, so the point keeps its 3 until the next path passes over it.
  EXPECT_EQ(s.read_pixel(150, 40), 3);
  ASSERT_TRUE(s.draw_path("r5 d15 l5 u15").ok());
  // The outline of the 6 x 16 rectangle, the point's colour 3 drawn over.
  EXPECT_EQ(pixels_of(s, 2).size(), 2u * 6 + 2u * 14);
  EXPECT_TRUE(pixels_of(s, 3).empty());
  EXPECT_EQ(s.pen(), (Pen{150, 40}));
}

TEST_F(Drawing, PathAfterAPointWithoutColourDrawsInWhite) {
  // Leaves 2 as the drawing colour, so the path can come out in 3 only if the plain point has
  // reset it.
  s.draw_line(0, 0, 0, 0, 2);
  s.plot_point(10, 10);
  ASSERT_TRUE(s.draw_path("r5").ok());
  EXPECT_EQ(pixels_of(s, 3).size(), 6u);
}

TEST_F(Drawing, PathOutsideTheLanguageDrawsNothing) {
  s.plot_point(10, 10, 0);
  const PathResult bad = s.draw_path("r5 x5");
  ASSERT_FALSE(bad.ok());
  // Positions count from 0, and the x stands at index 3. The valid r5 before it is not carried out
  // either, as the unmoved pen shows.
  EXPECT_EQ(bad.error->position, 3u);
  EXPECT_EQ(s.pen(), (Pen{10, 10}));
  EXPECT_TRUE(pixels_of(s, 3).empty());
}

}  // namespace
}  // namespace tp
