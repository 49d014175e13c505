/*
 * Checks the maze catalogue as data, without drawing anything. A table of expected facts feeds a
 * fixture that looks each maze up by its letter; its tests compare the stored record with the row,
 * or hold the operation list to the layout rules for order, colour and grid. The tests after these
 * cover the limits of the lookup by number and build_maze, which parses the path strings while a
 * maze is made and throws on one it cannot read.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>

#include "maze/maze_catalogue.h"

namespace tp {
namespace {

// One row per maze: what the catalogue table says of it.
struct CatalogueRow {
  char letter;
  int number;
  const char* name;
  // The second corner may lie above the first: maze C goes from (193,68) to (198,63).
  int goal[4];  // the goal square's corners, in the order passed
  // The colour string and the frame string that follow the point at (90,155);
  // empty where the maze draws its frame with strings of its own.
  const char* frame_colour;
  // Compared with its letters' case as written, which is why some rows have U120 and others u120.
  const char* frame;
  // Equals the sum of the counts in `kinds`: for maze A, 1 + 11 + 15 + 8 = 35.
  int operations;
  // A kind the maze does not use must be left out, not given as 0, since the maps are compared
  // entry by entry.
  std::map<OperationKind, int> kinds;
};

using K = OperationKind;
const CatalogueRow kCatalogue[] = {
    {'A', 1, "ROCKING HORSE     ", {150, 95, 155, 100}, "c2", "U120 r125 d125 l175 u5 r50", 35,
     {{K::fill_box, 1}, {K::plot_point, 11}, {K::draw_path, 15}, {K::draw_box, 8}}},
    {'B', 2, "EASY TARGET       ", {150, 95, 155, 100}, "", "", 44,
     {{K::fill_box, 1}, {K::plot_point, 20}, {K::draw_path, 23}}},
    {'C', 3, "BUILDING BLOCK    ", {193, 68, 198, 63}, "C2", "U120 r125 d125 l175 u5 r50", 95,
     {{K::fill_box, 47}, {K::plot_point, 1}, {K::draw_path, 2}, {K::draw_box, 45}}},
    {'D', 4, "TEST PATTERN      ", {210, 40, 215, 35}, "c2", "u120 r125 d125 l175 u5 r50", 340,
     {{K::fill_box, 1}, {K::plot_point, 169}, {K::draw_path, 170}}},
    {'E', 5, "CIRCLE CIRCLE     ", {160, 40, 165, 35}, "c2", "u120 r125 d125 l175 u5 r50", 72,
     {{K::fill_box, 1}, {K::plot_point, 1}, {K::draw_path, 2}, {K::draw_circle, 68}}},
    {'F', 6, "TRAIL BLAZER      ", {105, 145, 110, 140}, "c2", "u120 r125 d125 l175 u5 r50", 36,
     {{K::fill_box, 1}, {K::plot_point, 11}, {K::draw_path, 24}}},
    {'G', 7, "GETTING THERE     ", {150, 95, 155, 100}, "", "", 90,
     {{K::fill_box, 1}, {K::plot_point, 34}, {K::draw_path, 55}}},
    {'H', 8, "POINTING THE WAY  ", {210, 35, 215, 40}, "", "", 65,
     {{K::fill_box, 1}, {K::plot_point, 24}, {K::draw_path, 40}}},
    {'I', 9, "STAIR STEPPING    ", {150, 95, 155, 90}, "c2", "u120 r125 d125 l175 u5 r50", 75,
     {{K::fill_box, 1}, {K::plot_point, 24}, {K::draw_path, 50}}},
    {'J', 10, "ULTIMATE CHALLENGE", {150, 65, 155, 60}, "C2", "U120 r125 d125 l175 u5 r50", 123,
     {{K::fill_box, 1}, {K::plot_point, 1}, {K::draw_path, 2}, {K::draw_line, 119}}},
};

class EachMaze : public ::testing::TestWithParam<CatalogueRow> {
 protected:
  const MazeDescription& maze() const { return maze_by_letter(GetParam().letter); }
};

// The letter becomes the end of the test's name, so it has to be different in each row.
INSTANTIATE_TEST_SUITE_P(Catalogue, EachMaze, ::testing::ValuesIn(kCatalogue),
                         [](const auto& info) { return std::string(1, info.param.letter); });

TEST_P(EachMaze, IsFoundByLetterAndByNumberWithItsName) {
  const CatalogueRow& row = GetParam();
  // The addresses are compared, so both lookups must return the same stored maze and not equal
  // copies.
  EXPECT_EQ(&maze_by_letter(row.letter), &maze_by_number(row.number));
  EXPECT_EQ(maze().letter, row.letter);
  EXPECT_EQ(maze().number, row.number);
  EXPECT_EQ(maze().name, row.name);
  EXPECT_EQ(maze().name.size(), 18u);
  // Only the hardest maze's name fills all 18 characters.
  EXPECT_EQ(maze().name.back() != ' ', row.letter == 'J');
}

TEST_P(EachMaze, HasTheCatalogueCountOfOperationsOfEachKind) {
  const CatalogueRow& row = GetParam();
  EXPECT_EQ(maze().operations.size(), static_cast<std::size_t>(row.operations));
  std::map<OperationKind, int> kinds;
  // An entry comes into being only when its kind is met, which leaves unused kinds out just as the
  // rows do.
  for (const MazeOperation& op : maze().operations) ++kinds[op.kind];
  EXPECT_EQ(kinds, row.kinds);
}

TEST_P(EachMaze, BeginsWithTheGoalSquareAndThePointAtTheCorridor) {
  const CatalogueRow& row = GetParam();
  const auto& ops = maze().operations;
  // Stops the test here if the list is too short, as operations 0 to 3 are read below.
  ASSERT_GE(ops.size(), 4u);
  const MazeOperation& goal = ops[0];
  EXPECT_EQ(goal.kind, OperationKind::fill_box);
  EXPECT_EQ(goal.colour, 1);
  // The extra brackets keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ((std::array{goal.x1, goal.y1, goal.x2, goal.y2}), (std::array{row.goal[0], row.goal[1], row.goal[2], row.goal[3]}));
  // The absolute value is needed because the corners come in either order: in maze C y goes from
  // 68 to 63, a difference of -5. Corners 5 apart make a square of 6 pixels a side, edges
  // included.
  EXPECT_EQ(std::abs(goal.x2 - goal.x1), 5);
  EXPECT_EQ(std::abs(goal.y2 - goal.y1), 5);
  EXPECT_EQ(ops[1].kind, OperationKind::plot_point);
  EXPECT_EQ(ops[1].x1, 90);
  EXPECT_EQ(ops[1].y1, 155);
  // Mazes B, G and H have an empty string here, and their third and fourth operations are not
  // compared.
  if (*row.frame != '\0') {
    EXPECT_EQ(ops[2].path, row.frame_colour);
    EXPECT_EQ(ops[3].path, row.frame);
  }
}

TEST_P(EachMaze, DrawsEveryWallInColourTwoAndEveryPointInTheDefault) {
  const auto& ops = maze().operations;
  // Starts behind the goal square, whose colour 1 would fail the default case below.
  for (std::size_t i = 1; i < ops.size(); ++i) {
    SCOPED_TRACE("operation " + std::to_string(i + 1));
    const MazeOperation& op = ops[i];
    switch (op.kind) {
      case OperationKind::plot_point: EXPECT_EQ(op.colour, 3); break;
      case OperationKind::draw_path:
        for (const PathCommand& c : op.commands) {
          // A path without a colour command passes here. It draws in the colour left by the
          // operation before it, which MakesEveryPathMoveInColourTwo follows in the drawing tests.
          if (c.kind == PathCommand::Kind::colour) {
            EXPECT_EQ(c.amount, 2);
          }
        }
        break;
      default: EXPECT_EQ(op.colour, 2);
    }
  }
}

TEST_P(EachMaze, FollowsEveryPointWithAPathAndStartsEveryPathFromAPointOrAPath) {
  const auto& ops = maze().operations;
  for (std::size_t i = 1; i < ops.size(); ++i) {
    SCOPED_TRACE("operation " + std::to_string(i + 1));
    if (ops[i].kind == OperationKind::plot_point) {
      // A point as the last operation fails here, before ops[i + 1] would read past the end.
      ASSERT_LT(i + 1, ops.size());
      EXPECT_EQ(ops[i + 1].kind, OperationKind::draw_path);
    }
    if (ops[i].kind == OperationKind::draw_path) {
      // The loop starts at 1, so there is always an operation before this one to look at.
      EXPECT_TRUE(ops[i - 1].kind == OperationKind::plot_point || ops[i - 1].kind == OperationKind::draw_path);
    }
  }
}

TEST_P(EachMaze, KeepsEveryCoordinateAndDistanceOnTheFivePixelGrid) {
  const auto& ops = maze().operations;
  // Only maze C's goal square lies off the grid.
  const std::size_t first = GetParam().letter == 'C' ? 1 : 0;
  for (std::size_t i = first; i < ops.size(); ++i) {
    SCOPED_TRACE("operation " + std::to_string(i + 1));
    const MazeOperation& op = ops[i];
    // All five fields are read whatever the kind, so a field the operation does not use must also
    // hold a multiple of 5, such as 0.
    for (int value : {op.x1, op.y1, op.x2, op.y2, op.radius}) EXPECT_EQ(value % 5, 0);
    for (const PathCommand& c : op.commands) {
      // The amount of a colour command is a colour and not a distance: the 2 of "c2" would fail
      // the grid test.
      if (c.kind != PathCommand::Kind::colour) {
        EXPECT_EQ(c.amount % 5, 0);
      }
    }
  }
}

TEST(MazeCatalogue, HoldsTheTenMazesInLetterOrder) {
  const auto& catalogue = maze_catalogue();
  // Stops before the loop would index past the end of a shorter catalogue.
  ASSERT_EQ(catalogue.size(), static_cast<std::size_t>(kMazeCount));
  for (int n = 1; n <= kMazeCount; ++n) {
    EXPECT_EQ(catalogue[static_cast<std::size_t>(n - 1)].number, n);
    EXPECT_EQ(catalogue[static_cast<std::size_t>(n - 1)].letter, 'A' + n - 1);
  }
  // Numbers count from 1, so 0 and 11 are the nearest ones outside the ten; the 11 has to move if
  // the catalogue grows.
  EXPECT_THROW(maze_by_number(0), std::out_of_range);
  EXPECT_THROW(maze_by_number(11), std::out_of_range);
}

// A string outside the drawing language is refused when the maze is built,
// and the message says where: maze, operation and the text itself.
struct BadPath {
  const char* path;
  // Only a part of the message, looked for with find. A minus sign does not begin a number, so
  // "u-5" counts as a 'u' without one.
  const char* trouble;
};

class BadPathString : public ::testing::TestWithParam<BadPath> {};

INSTANTIATE_TEST_SUITE_P(MazeBuilding, BadPathString,
                         ::testing::Values(BadPath{"c2 x10", "unknown command 'x'"},
                                           BadPath{"c2 u10 r", "command 'r' without its number"},
                                           BadPath{"c2 u-5", "command 'u' without its number"}));

TEST_P(BadPathString, IsRefusedNamingMazeOperationAndText) {
  using namespace ops;
  // Reaching FAIL means build_maze returned without throwing. An exception of another type is not
  // caught here and fails the test as well.
  try {
    build_maze('K', 11, "NOWHERE           ",
               {fill_box(150, 95, 155, 100, 1), plot_point(90, 155), draw_path("c2"), draw_path(GetParam().path)});
    FAIL() << "the bad string was taken";
  } catch (const std::invalid_argument& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("maze K"), std::string::npos) << message;
    // Operations are counted from 1 in the message: the box, the point and the good "c2" come
    // first, so the bad string is the fourth.
    EXPECT_NE(message.find("operation 4"), std::string::npos) << message;
    EXPECT_NE(message.find(std::string("\"") + GetParam().path + "\""), std::string::npos) << message;
    EXPECT_NE(message.find(GetParam().trouble), std::string::npos) << message;
  }
}

TEST(MazeBuilding, TakesABlankBetweenALetterAndItsNumber) {
  using namespace ops;
  // The list has neither goal square nor point, and build_maze has to take it all the same; the
  // layout rules are for check_maze to enforce.
  const MazeDescription maze = build_maze('K', 11, "NOWHERE           ", {draw_path("r 10"), draw_path("r10")});
  EXPECT_EQ(maze.operations[0].commands, maze.operations[1].commands);
}

}  // namespace
}  // namespace tp
