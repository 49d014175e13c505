#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "maze/maze_catalogue.h"
#include "maze/show_maze.h"
#include "tests/support/machine.h"
#include "tests/support/maze_screen.h"

namespace tp {
namespace {

using MazeDrawing = testing::BlankMazeScreen;

// Where the pen stands after each row's last string: a row is a point and the
// strings that follow it, up to the next point.
struct RowPens {
  char letter;
  std::vector<Pen> pens;
};

const RowPens kRowPens[] = {
    {'B', {{160, 95}, {145, 110}, {210, 45}, {205, 50}, {200, 55}, {195, 60}, {190, 65}, {185, 70}, {180, 75},
           {175, 80}, {170, 85}, {200, 45}, {195, 50}, {190, 55}, {185, 60}, {180, 65}, {175, 70}, {170, 75},
           {165, 80}, {160, 85}}},
    {'F', {{90, 155}, {180, 115}, {125, 135}, {100, 150}, {175, 160}, {215, 40}, {165, 100}, {180, 75}, {95, 130},
           {125, 95}, {95, 35}}},
    {'G', {{95, 145}, {100, 145}, {135, 155}, {150, 155}, {135, 125}, {155, 155}, {150, 100}, {95, 75}, {110, 85},
           {140, 110}, {130, 95}, {185, 100}, {145, 55}, {210, 65}, {200, 95}, {130, 45}, {145, 40}, {140, 40},
           {155, 45}, {195, 50}, {195, 55}, {195, 45}, {205, 55}, {205, 45}, {205, 155}, {190, 150}, {205, 150},
           {200, 140}, {210, 135}, {185, 130}, {150, 90}, {175, 90}, {180, 145}, {90, 155}}},
    {'H', {{90, 155}, {150, 40}, {210, 100}, {215, 95}, {155, 35}, {115, 130}, {120, 120}, {125, 110}, {130, 100},
           {135, 90}, {140, 80}, {145, 70}, {150, 60}, {155, 50}, {130, 130}, {140, 125}, {150, 120}, {160, 115},
           {170, 110}, {180, 105}, {190, 100}, {200, 95}, {210, 90}, {215, 40}}},
    {'I', {{90, 155}, {110, 155}, {150, 110}, {150, 125}, {130, 155}, {165, 155}, {160, 140}, {205, 155}, {160, 100},
           {210, 125}, {195, 100}, {210, 70}, {180, 90}, {205, 40}, {155, 80}, {165, 40}, {145, 55}, {100, 40},
           {145, 95}, {95, 70}, {110, 95}, {95, 125}, {125, 105}, {95, 145}}},
};

// BlankMazeScreen is already a test fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class RowPen : public testing::BlankMazeScreen, public ::testing::WithParamInterface<RowPens> {};

INSTANTIATE_TEST_SUITE_P(PathMazes, RowPen, ::testing::ValuesIn(kRowPens),
                         [](const auto& info) { return std::string(1, info.param.letter); });

TEST_P(RowPen, StandsWhereTheTableSaysAfterEveryRowInColourTwo) {
  const auto& ops = maze_by_letter(GetParam().letter).operations;
  std::vector<Pen> pens;
  for (std::size_t i = 0; i < ops.size(); ++i) {
    testing::run_operation(screen(), ops[i]);
    // A row ends at the last operation or just before the next point. The goal square also stands
    // before a point but belongs to no row, hence i > 0. The size is tested first so that ops[i +
    // 1] is never read past the end. Maze B has 20 points and so gives 20 pens.
    const bool row_ends = i > 0 && (i + 1 == ops.size() || ops[i + 1].kind == OperationKind::plot_point);
    if (!row_ends) continue;
    pens.push_back(screen().pen());
    // The point that opens the row leaves colour 3, so a 2 here shows that the row's strings
    // changed it.
    EXPECT_EQ(screen().drawing_colour(), 2) << "row " << pens.size();
  }
  // Comparing the whole lists also catches a row too many or too few.
  EXPECT_EQ(pens, GetParam().pens);
}

struct PenAndColour {
  Pen pen;
  int colour;
  // Needed for comparing the two vectors in the maze A test.
  friend bool operator==(const PenAndColour&, const PenAndColour&) = default;
};

void PrintTo(const PenAndColour& p, std::ostream* os) {
  *os << "(" << p.pen.x << "," << p.pen.y << ") colour " << p.colour;
}

TEST_F(MazeDrawing, MazeALeavesThePenAndColourOfItsTableAfterEveryOperation) {
  // One entry for each of maze A's 35 operations. The goal box leaves the pen on its second
  // corner, (155,100), in colour 1; the point moves it to (90,155) in colour 3; "c2" changes only
  // the colour; and the frame string ends where it began, so the fourth entry equals the third.
  const std::vector<PenAndColour> expected = {
      {{155, 100}, 1}, {{90, 155}, 3},  {{90, 155}, 2},  {{90, 155}, 2},  {{95, 155}, 3},  {{145, 140}, 2},
      {{95, 155}, 2},  {{95, 90}, 3},   {{95, 90}, 2},   {{160, 40}, 3},  {{160, 40}, 2},  {{210, 105}, 3},
      {{195, 140}, 2}, {{210, 105}, 2}, {{95, 100}, 3},  {{95, 100}, 2},  {{150, 40}, 3},  {{150, 40}, 2},
      {{150, 40}, 2},  {{210, 95}, 3},  {{210, 95}, 2},  {{155, 140}, 3}, {{155, 140}, 2}, {{120, 60}, 3},
      {{190, 130}, 2}, {{190, 125}, 3}, {{125, 60}, 2},  {{120, 100}, 2}, {{160, 100}, 2}, {{145, 65}, 2},
      {{155, 65}, 2},  {{185, 65}, 2},  {{185, 105}, 2}, {{155, 105}, 2}, {{145, 105}, 2},
  };
  std::vector<PenAndColour> after;
  for (const MazeOperation& op : maze_by_letter('A').operations) {
    testing::run_operation(screen(), op);
    after.push_back({screen().pen(), screen().drawing_colour()});
  }
  EXPECT_EQ(after, expected);
}

class EachMazeDrawn : public testing::BlankMazeScreen, public ::testing::WithParamInterface<int> {};

// Range leaves its end out, so kMazeCount + 1 is needed to include the last maze. Number 1 gives
// the name 'A'.
INSTANTIATE_TEST_SUITE_P(Catalogue, EachMazeDrawn, ::testing::Range(1, kMazeCount + 1),
                         [](const auto& info) { return std::string(1, static_cast<char>('A' + info.param - 1)); });

// Every move of every path is made in colour 2: the colour a path starts
// with is what the operation before left, and only its C commands change it.
TEST_P(EachMazeDrawn, MakesEveryPathMoveInColourTwo) {
  const auto& ops = maze_by_number(GetParam()).operations;
  for (std::size_t i = 0; i < ops.size(); ++i) {
    SCOPED_TRACE("operation " + std::to_string(i + 1));
    // Has to be read before the operation runs, because it is the colour the path starts with. The
    // loop then works out from the commands what colour each move is made in.
    int colour = screen().drawing_colour();
    for (const PathCommand& c : ops[i].commands) {
      if (c.kind == PathCommand::Kind::colour) {
        colour = c.amount;
      } else {
        EXPECT_EQ(colour, 2);
      }
    }
    testing::run_operation(screen(), ops[i]);
    // Only paths are compared, as `colour` follows path commands and says nothing of the colour a
    // box, point, line or circle sets.
    if (ops[i].kind == OperationKind::draw_path) {
      EXPECT_EQ(screen().drawing_colour(), colour);
    }
  }
}

TEST_P(EachMazeDrawn, LeavesTheFrameAndCorridorWholeAndTheCorridorFree) {
  show_maze(screen(), GetParam());
  // The counts include both ends: x 90 to 215 is 215 - 90 + 1 = 126 pixels. The edges share corner
  // pixels, so these counts cannot be added up to a total.
  EXPECT_EQ(testing::count_colour(screen(), 2, 90, 35, 215, 35), 126) << "top edge";
  EXPECT_EQ(testing::count_colour(screen(), 2, 215, 35, 215, 160), 126) << "right edge";
  EXPECT_EQ(testing::count_colour(screen(), 2, 40, 160, 215, 160), 176) << "bottom edge and corridor floor";
  EXPECT_EQ(testing::count_colour(screen(), 2, 90, 35, 90, 155), 121) << "left edge";
  EXPECT_EQ(testing::count_colour(screen(), 2, 40, 155, 90, 155), 51) << "corridor's upper wall";
  EXPECT_EQ(testing::count_colour(screen(), 2, 40, 155, 40, 160), 6) << "corridor's end wall";
  // The corridor opens into the bottom strip of the frame below its left edge.
  EXPECT_EQ(testing::count_colour(screen(), 0, 41, 156, 90, 159), 50 * 4) << "inside of the corridor";
}

TEST_P(EachMazeDrawn, DrawsNothingOutsideItsAreaAndNoPixelOfColourThree) {
  show_maze(screen(), GetParam());
  // Points are plotted in colour 3, so a single one left over would mean a path failed to draw
  // over its point.
  EXPECT_EQ(testing::count_colour(screen(), 3), 0);
  // The area runs from x 40 to 215 and y 35 to 160, edges included, which is 22176 pixels.
  const int inside = 176 * 126;
  // All blank pixels less the blank ones inside the area are the blank ones outside it. They must
  // be all 64000 - 22176 = 41824; one pixel drawn outside would lower the count.
  EXPECT_EQ(testing::count_colour(screen(), 0) - testing::count_colour(screen(), 0, 40, 35, 215, 160),
            320 * 200 - inside);
}

// What each maze leaves on a blank screen once drawn.
struct MazeLeft {
  int number;
  int x1, y1, x2, y2;  // what stays of the goal square in colour 1: a rectangle, edges included
  int goal_pixels;
  int wall_pixels;  // in colour 2
  Pen pen;          // where the last operation left the pen, in colour 2
};

const MazeLeft kMazeLeft[] = {
    {1, 150, 95, 155, 100, 36, 2492, {145, 105}},
    {2, 151, 95, 154, 100, 24, 3476, {160, 85}},
    {3, 193, 63, 198, 68, 36, 5835, {210, 40}},
    {4, 210, 36, 214, 39, 20, 3000, {215, 155}},
    {5, 160, 36, 165, 40, 30, 2459, {210, 40}},
    {6, 105, 140, 110, 145, 36, 3476, {95, 35}},
    {7, 151, 96, 154, 100, 20, 3440, {90, 155}},
    {8, 210, 36, 214, 39, 20, 3476, {215, 40}},
    {9, 151, 91, 154, 95, 20, 3488, {95, 145}},
    {10, 150, 60, 155, 65, 36, 2598, {215, 105}},
};

class EachMazeLeft : public testing::BlankMazeScreen, public ::testing::WithParamInterface<MazeLeft> {};

INSTANTIATE_TEST_SUITE_P(Catalogue, EachMazeLeft, ::testing::ValuesIn(kMazeLeft),
                         [](const auto& info) { return std::string(1, static_cast<char>('A' + info.param.number - 1)); });

TEST_P(EachMazeLeft, KeepsExactlyTheCatalogueAreaOfItsGoalInColourOne) {
  const MazeLeft& m = GetParam();
  show_maze(screen(), m.number);
  EXPECT_EQ(testing::count_colour(screen(), 1, m.x1, m.y1, m.x2, m.y2), m.goal_pixels);
  EXPECT_EQ(testing::count_colour(screen(), 1), m.goal_pixels);
}

TEST_P(EachMazeLeft, LeavesItsWallPixelsAndThePenWhereItsLastOperationEnds) {
  const MazeLeft& m = GetParam();
  show_maze(screen(), m.number);
  EXPECT_EQ(testing::count_colour(screen(), 2), m.wall_pixels);
  EXPECT_EQ(screen().pen(), m.pen);
  EXPECT_EQ(screen().drawing_colour(), 2);
}

TEST_F(MazeDrawing, MazeGHasNoCorridorWallsUntilItsLastOperation) {
  const auto& ops = maze_by_letter('G').operations;
  // Counts the screen as it is at each call. Column 90 is left out because the frame's left edge
  // reaches (90,155), and the end wall is counted from 156 to 159 so that its corners are not
  // counted twice.
  auto corridor_wall_pixels = [&] {
    return testing::count_colour(screen(), 2, 40, 155, 89, 155) + testing::count_colour(screen(), 2, 40, 160, 89, 160) +
           testing::count_colour(screen(), 2, 40, 156, 40, 159);
  };
  // Leaves out the last operation, which is run by itself below.
  for (std::size_t i = 0; i + 1 < ops.size(); ++i) {
    testing::run_operation(screen(), ops[i]);
    ASSERT_EQ(corridor_wall_pixels(), 0) << "after operation " << i + 1;
  }
  testing::run_operation(screen(), ops.back());
  // Two long walls of 50 pixels, x 40 to 89, and the 4 between them at x 40: the last operation
  // has to draw all 104.
  EXPECT_EQ(corridor_wall_pixels(), 50 + 50 + 4);
}

}  // namespace
}  // namespace tp
