#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "maze/maze_catalogue.h"
#include "maze/show_maze.h"
#include "tests/support/machine.h"
#include "tests/support/maze_screen.h"

// The mazes whose walls follow rules, and the figures their descriptions give.

namespace tp {
namespace {

using MazeFigure = testing::BlankMazeScreen;

// A row of a path maze: the point and the strings after it.
struct Row {
  int x;
  int y;
  std::vector<std::string> paths;
  friend bool operator==(const Row&, const Row&) = default;
};

void PrintTo(const Row& row, std::ostream* os) {
  *os << "(" << row.x << "," << row.y << ")";
  for (const auto& p : row.paths) *os << " \"" << p << "\"";
}

std::vector<Row> rows_of(const MazeDescription& maze) {
  std::vector<Row> rows;
  for (const MazeOperation& op : maze.operations) {
    if (op.kind == OperationKind::plot_point) rows.push_back({op.x1, op.y1, {}});
    if (op.kind == OperationKind::draw_path && !rows.empty()) rows.back().paths.push_back(op.path);
  }
  return rows;
}

std::vector<Row> rows_between(const std::vector<Row>& rows, std::size_t first, std::size_t last) {
  return {rows.begin() + static_cast<std::ptrdiff_t>(first - 1), rows.begin() + static_cast<std::ptrdiff_t>(last)};
}

// Maze B's rings are made by rule; the rows it lists must come out of it.
TEST(MazeB, MakesTheListedRingRowsThreeToTwenty) {
  const std::vector<Row> listed = {
      {100, 155, {"c2 r110 u110"}}, {105, 150, {"c2 r100 u100"}}, {110, 145, {"c2 r90 u90"}},
      {115, 140, {"c2 r80 u80"}},   {120, 135, {"c2 r70 u70"}},   {125, 130, {"c2 r60 u60"}},
      {130, 125, {"c2 r50 u50"}},   {135, 120, {"c2 r40 u40"}},   {140, 115, {"c2 r30 u30"}},
      {100, 145, {"c2 u100 r100"}}, {105, 140, {"c2 u90 r90"}},   {110, 135, {"c2 u80 r80"}},
      {115, 130, {"c2 u70 r70"}},   {120, 125, {"c2 u60 r60"}},   {125, 120, {"c2 u50 r50"}},
      {130, 115, {"c2 u40 r40"}},   {135, 110, {"c2 u30 r30"}},   {140, 105, {"c2 u20 r20"}},
  };
  const std::vector<Row> rows = rows_of(maze_by_letter('B'));
  ASSERT_EQ(rows.size(), 20u);
  EXPECT_EQ(rows_between(rows, 3, 20), listed);
}

// Ring k is the outline of x 100+5k to 210-5k, y 45+5k to 155-5k, open low
// in its left side and at the right end of its top side.
TEST_F(MazeFigure, MazeBDrawsEachRingAsTheOutlineWithItsTwoGaps) {
  const auto& ops = maze_by_letter('B').operations;
  const std::size_t first_ring_point = 8;  // after the goal square and rows 1 and 2
  for (int k = 0; k <= 8; ++k) {
    SCOPED_TRACE("ring " + std::to_string(k));
    Screen& s = screen();
    s.clear_screen();
    MazeDescription ring;
    for (std::size_t at : {first_ring_point + 2 * static_cast<std::size_t>(k), first_ring_point + 18 + 2 * static_cast<std::size_t>(k)}) {
      ASSERT_EQ(ops[at].kind, OperationKind::plot_point);
      ring.operations.push_back(ops[at]);
      ring.operations.push_back(ops[at + 1]);
    }
    show_maze(s, ring);
    const int left = 100 + 5 * k, right = 210 - 5 * k, top = 45 + 5 * k, bottom = 155 - 5 * k;
    int outline = 0;
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) {
        if (x != left && x != right && y != top && y != bottom) continue;
        const bool in_gap = (x == left && y > bottom - 10 && y < bottom) || (y == top && x > right - 10 && x < right);
        EXPECT_EQ(s.read_pixel(x, y), in_gap ? 0 : 2) << x << "," << y;
        outline += !in_gap;
      }
    }
    EXPECT_EQ(testing::count_colour(s, 2), outline);
  }
}

// Drawn whole, the maze is not the rings alone: the staircase of row 1, from
// (100,155) up to (150,105), runs along or across the rings' low left gaps,
// and the winding wall of row 2 ends in a staircase from (205,40) down to
// (145,90) that runs along or across their top gaps. Ring k keeps one gap,
// parted in two of 4 pixels: the left one for odd k, the top one for even k.
TEST_F(MazeFigure, MazeBHasTheGapsOfItsRingsCrossedByTheTwoStaircases) {
  show_maze(screen(), 2);
  for (int k = 0; k <= 8; ++k) {
    SCOPED_TRACE("ring " + std::to_string(k));
    const int left = 100 + 5 * k, right = 210 - 5 * k, top = 45 + 5 * k, bottom = 155 - 5 * k;
    const int left_open = k % 2 == 1 ? 4 : 0;
    const int top_open = k % 2 == 0 ? 4 : 0;
    EXPECT_EQ(testing::count_colour(screen(), 0, left, bottom - 9, left, bottom - 6), left_open);
    EXPECT_EQ(testing::count_colour(screen(), 0, left, bottom - 4, left, bottom - 1), left_open);
    EXPECT_EQ(testing::count_colour(screen(), 0, right - 9, top, right - 6, top), top_open);
    EXPECT_EQ(testing::count_colour(screen(), 0, right - 4, top, right - 1, top), top_open);
  }
}

TEST(MazeH, MakesTheListedLShapedRowsSixToTwentyThree) {
  const std::vector<Row> listed = {
      {125, 135, {"c2 u5 l10"}},  {135, 130, {"c2 u10", "l15"}}, {145, 125, {"c2 u15 l20"}},
      {155, 120, {"c2 u20 l25"}}, {165, 115, {"c2 u25 l30"}},    {175, 110, {"c2 u30 l35"}},
      {185, 105, {"c2 u35 l40"}}, {195, 100, {"c2 u40 l45"}},    {205, 95, {"c2 u45 l50"}},
      {115, 125, {"c2 r15 d5"}},  {120, 115, {"c2 r20", "d10"}}, {125, 105, {"c2 r25 d15"}},
      {130, 95, {"c2 r30 d20"}},  {135, 85, {"c2 r35 d25"}},     {140, 75, {"c2 r40 d30"}},
      {145, 65, {"c2 r45 d35"}},  {150, 55, {"c2 r50 d40"}},     {155, 45, {"c2 r55", "d45"}},
  };
  const std::vector<Row> rows = rows_of(maze_by_letter('H'));
  ASSERT_EQ(rows.size(), 24u);
  EXPECT_EQ(rows_between(rows, 6, 23), listed);
  EXPECT_EQ(rows[23], (Row{160, 40, {"c2 r55"}}));
}

// The corner of every L-shaped wall lies on the diagonal from (125,130) to
// (210,45), which points at the goal square.
TEST(MazeH, PutsTheCornersOfItsLShapedWallsOnTheDiagonal) {
  const auto& ops = maze_by_letter('H').operations;
  int corners = 0;
  for (std::size_t i = 0; i + 1 < ops.size(); ++i) {
    if (ops[i].kind != OperationKind::plot_point) continue;
    // The L-shaped walls are the rows of one colour command and two moves.
    std::vector<PathCommand> moves;
    for (std::size_t j = i + 1; j < ops.size() && ops[j].kind == OperationKind::draw_path; ++j)
      for (const PathCommand& c : ops[j].commands)
        if (c.kind != PathCommand::Kind::colour) moves.push_back(c);
    if (moves.size() != 2) continue;
    const bool up_first = moves[0].kind == PathCommand::Kind::up;
    const int x = ops[i].x1 + (up_first ? 0 : moves[0].amount);
    const int y = ops[i].y1 - (up_first ? moves[0].amount : 0);
    EXPECT_EQ(x + y, 255) << "corner (" << x << "," << y << ")";
    EXPECT_GE(x, 125);
    EXPECT_LE(x, 210);
    ++corners;
  }
  EXPECT_EQ(corners, 18);
}

// The frame's teeth: 12 on the left edge pointing right, 11 on the bottom
// edge pointing up, each 5 pixels long.
TEST_F(MazeFigure, MazeHHasTeethOnTheLeftAndBottomEdgesOfItsFrame) {
  show_maze(screen(), 8);
  int left_teeth = 0;
  for (int y = 36; y <= 154; ++y) left_teeth += testing::count_colour(screen(), 2, 91, y, 95, y) == 5;
  EXPECT_EQ(left_teeth, 12);
  for (int y = 150; y >= 40; y -= 10) EXPECT_EQ(testing::count_colour(screen(), 2, 91, y, 95, y), 5) << y;
  for (int x = 205; x >= 105; x -= 10) EXPECT_EQ(testing::count_colour(screen(), 2, x, 155, x, 159), 5) << x;
}

// Maze F's goal square lies in the pocket x 100-115, y 135-150, whose left
// side stops at y 145: the way in is below it.
TEST_F(MazeFigure, MazeFPutsTheGoalInAPocketOpenLowOnItsLeft) {
  const auto& ops = maze_by_letter('F').operations;
  const std::vector<Row> rows = rows_of(maze_by_letter('F'));
  ASSERT_EQ(rows[3], (Row{100, 145, {"c2 u10 r15 d15", "l15"}}));
  MazeDescription pocket;
  pocket.operations = {ops[0]};
  for (std::size_t i = 0; i < ops.size(); ++i) {
    if (ops[i].kind == OperationKind::plot_point && ops[i].x1 == 100 && ops[i].y1 == 145) {
      pocket.operations.insert(pocket.operations.end(), ops.begin() + static_cast<std::ptrdiff_t>(i),
                               ops.begin() + static_cast<std::ptrdiff_t>(i + 3));
    }
  }
  show_maze(screen(), pocket);
  EXPECT_EQ(testing::count_colour(screen(), 2, 100, 135, 100, 150), 12) << "left side y 135-145 and the corner";
  EXPECT_EQ(testing::count_colour(screen(), 0, 100, 146, 100, 149), 4) << "the way in";
  EXPECT_EQ(testing::count_colour(screen(), 2, 100, 135, 115, 135), 16);
  EXPECT_EQ(testing::count_colour(screen(), 2, 115, 135, 115, 150), 16);
  EXPECT_EQ(testing::count_colour(screen(), 2, 100, 150, 115, 150), 16);
  EXPECT_EQ(testing::count_colour(screen(), 1), 36);
}

// Only one string in the catalogue has a blank between a letter and its
// number: maze G's "r 10", which draws as "r10" would.
TEST(MazeCatalogue, HasOneStringWithABlankInsideACommand) {
  std::vector<std::string> found;
  for (const MazeDescription& maze : maze_catalogue()) {
    for (const MazeOperation& op : maze.operations) {
      for (std::size_t i = 0; i + 2 < op.path.size(); ++i) {
        if (std::isalpha(static_cast<unsigned char>(op.path[i])) && op.path[i + 1] == ' ' &&
            std::isdigit(static_cast<unsigned char>(op.path[i + 2]))) {
          found.push_back(std::string(1, maze.letter) + ": " + op.path);
        }
      }
    }
  }
  EXPECT_EQ(found, std::vector<std::string>{"G: u5 r10 u25 d25 r 10 u25"});
}

TEST(MazeD, LaysItsWallsByTheFourRulesAfterTheFrame) {
  const std::vector<Row> rows = rows_of(maze_by_letter('D'));
  ASSERT_EQ(rows.size(), 169u);
  std::map<std::string, int> strings;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].paths.size(), 1u) << "row " << i + 1;
    ++strings[rows[i].paths[0]];
  }
  EXPECT_EQ(strings, (std::map<std::string, int>{{"C2 R15", 144}, {"C2 R5", 24}}));
  EXPECT_EQ(rows[1], (Row{100, 40, {"C2 R15"}}));
  EXPECT_EQ(rows.back(), (Row{210, 155, {"C2 R5"}}));
}

// 24 rows of walls 5 apart, like courses of bricks: walls of 16 pixels with
// gaps of 4 every 20, the gaps of neighbouring rows 10 pixels apart.
TEST_F(MazeFigure, MazeDLaysCoursesOfBricks) {
  show_maze(screen(), 4);
  for (int y = 40; y <= 155; y += 5) {
    SCOPED_TRACE("row at y " + std::to_string(y));
    std::vector<std::pair<int, int>> gaps;  // first x and width, inside the frame
    for (int x = 91; x <= 214; ++x) {
      if (screen().read_pixel(x, y) != 0) continue;
      if (!gaps.empty() && gaps.back().first + gaps.back().second == x) {
        ++gaps.back().second;
      } else {
        gaps.emplace_back(x, 1);
      }
    }
    std::vector<std::pair<int, int>> expected;
    for (int x = (y % 10 == 0) ? 96 : 106; x < 215; x += 20) expected.emplace_back(x, 4);
    EXPECT_EQ(gaps, expected);
    EXPECT_EQ(testing::count_colour(screen(), 2, 91, y + 1, 214, y + 4), 0) << "passage below";
  }
}

TEST(MazeJ, DrawsItsLinesAcrossDownAndAtFortyFiveDegreesInThirtyNineChains) {
  const auto& ops = maze_by_letter('J').operations;
  int horizontal = 0, vertical = 0, diagonal = 0, continuing = 0, lines = 0;
  const MazeOperation* before = nullptr;
  for (const MazeOperation& op : ops) {
    if (op.kind != OperationKind::draw_line) continue;
    ++lines;
    const int dx = std::abs(op.x2 - op.x1);
    const int dy = std::abs(op.y2 - op.y1);
    if (dy == 0) {
      ++horizontal;
    } else if (dx == 0) {
      ++vertical;
    } else {
      EXPECT_EQ(dx, dy) << "line from (" << op.x1 << "," << op.y1 << ")";
      ++diagonal;
    }
    if (before && before->x2 == op.x1 && before->y2 == op.y1) ++continuing;
    before = &op;
  }
  EXPECT_EQ(lines, 119);
  EXPECT_EQ(horizontal, 41);
  EXPECT_EQ(vertical, 25);
  EXPECT_EQ(diagonal, 53);
  EXPECT_EQ(continuing, 80);
  EXPECT_EQ(lines - continuing, 39);
}

// Maze C: bars of corners 5 apart one way and 5 to 25 the other, alternately
// filled and outlined, counted by size as the catalogue gives them.
TEST(MazeC, HasTheCatalogueTableOfBarSizes) {
  const auto& ops = maze_by_letter('C').operations;
  std::map<std::pair<int, int>, std::pair<int, int>> sizes;  // (x by y) -> (filled, outlined)
  int bar = 0;
  for (std::size_t i = 4; i < ops.size(); ++i, ++bar) {
    const MazeOperation& op = ops[i];
    ASSERT_EQ(op.kind, bar % 2 == 0 ? OperationKind::fill_box : OperationKind::draw_box) << "bar " << bar + 1;
    auto& count = sizes[{std::abs(op.x2 - op.x1), std::abs(op.y2 - op.y1)}];
    (op.kind == OperationKind::fill_box ? count.first : count.second) += 1;
  }
  EXPECT_EQ(bar, 91);
  const std::map<std::pair<int, int>, std::pair<int, int>> table = {
      {{5, 5}, {7, 12}}, {{5, 10}, {7, 6}}, {{5, 15}, {5, 6}}, {{5, 20}, {1, 1}}, {{5, 25}, {3, 2}},
      {{10, 5}, {9, 10}}, {{15, 5}, {8, 3}}, {{20, 5}, {4, 4}}, {{25, 5}, {2, 1}},
  };
  EXPECT_EQ(sizes, table);
}

TEST_F(MazeFigure, MazeEDrawsSixtyEightSmallCirclesInNineRunsClearOfTheGoal) {
  const auto& ops = maze_by_letter('E').operations;
  std::vector<const MazeOperation*> circles;
  for (const MazeOperation& op : ops)
    if (op.kind == OperationKind::draw_circle) circles.push_back(&op);
  ASSERT_EQ(circles.size(), 68u);
  EXPECT_EQ(std::make_pair(circles.front()->x1, circles.front()->y1), std::make_pair(95, 150));
  EXPECT_EQ(std::make_pair(circles.back()->x1, circles.back()->y1), std::make_pair(210, 40));
  // The runs alternate between left to right and right to left; a run may
  // begin straight above the end of the one before.
  int turns = 0;
  int heading = 0;
  for (std::size_t i = 1; i < circles.size(); ++i) {
    const int dx = circles[i]->x1 - circles[i - 1]->x1;
    if (dx == 0) continue;
    const int now = dx > 0 ? 1 : -1;
    turns += heading != 0 && now != heading;
    heading = now;
  }
  EXPECT_EQ(turns, 8);
  for (const MazeOperation* c : circles) {
    SCOPED_TRACE("circle at (" + std::to_string(c->x1) + "," + std::to_string(c->y1) + ")");
    EXPECT_EQ(c->radius, 5);
    screen().clear_screen();
    MazeDescription one;
    one.operations = {*c};
    show_maze(screen(), one);
    EXPECT_EQ(testing::count_colour(screen(), 2), 28);
    EXPECT_EQ(testing::count_colour(screen(), 2, 160, 35, 165, 40), 0) << "on the goal square";
  }
}

}  // namespace
}  // namespace tp
