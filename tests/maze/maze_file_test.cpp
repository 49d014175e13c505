#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "maze/maze_catalogue.h"
#include "maze/maze_check.h"
#include "maze/maze_workshop.h"
#include "maze/maze_file.h"
#include "maze/show_maze.h"
#include "tests/support/machine.h"
#include "tests/support/maze_screen.h"
#include "tests/maze/broken_maze_files.h"

// Mazes of one's own: the file format, proved on the ten, and the checks a
// file must pass before it is played.

namespace tp {
namespace {

using testing::BrokenFile;
using testing::kBrokenFiles;
using testing::kFirstSteps;
using testing::with_line;




class TenMazes : public ::testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(Catalogue, TenMazes, ::testing::Range(1, kMazeCount + 1),
                         [](const auto& info) { return std::string(1, static_cast<char>('A' + info.param - 1)); });

struct Drawn {
  testing::Machine machine;
  explicit Drawn(const MazeDescription& maze) {
    machine.screen().enter_graphics_mode();
    show_maze(machine.screen(), maze);
  }
  int at(int x, int y) { return machine.screen().read_pixel(x, y); }
};

// Written out and read back, each of the ten draws exactly the catalogue's
// picture, and writing it again gives the same text.
TEST_P(TenMazes, WrittenOutAndReadBackDrawTheCataloguePicture) {
  const MazeDescription& maze = maze_by_number(GetParam());
  const std::string text = write_maze_file(maze);
  auto read = read_maze_file(text);
  ASSERT_TRUE(std::holds_alternative<MazeFile>(read)) << std::get<MazeFileError>(read).what;
  const MazeFile& file = std::get<MazeFile>(read);
  EXPECT_EQ(file.maze.name, maze.name);
  ASSERT_EQ(file.maze.operations.size(), maze.operations.size());
  EXPECT_EQ(file.lines.front(), 3);
  EXPECT_EQ(file.lines.back(), static_cast<int>(maze.operations.size()) + 2);
  Drawn catalogue(maze);
  Drawn from_file(file.maze);
  int differing = 0;
  for (int y = 0; y < Screen::kGraphicsHeight; ++y)
    for (int x = 0; x < Screen::kGraphicsWidth; ++x) differing += catalogue.at(x, y) != from_file.at(x, y);
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(catalogue.machine.screen().pen(), from_file.machine.screen().pen());
  EXPECT_EQ(write_maze_file(file.maze), text);
}

// The ten keep every maze rule and are proved by the same search the game's
// tests play: the check's way is the shortest one on the catalogue's picture.
TEST_P(TenMazes, PassTheCheckWithTheirShortestRun) {
  const MazeDescription& maze = maze_by_number(GetParam());
  const MazeCheck check = check_maze(write_maze_file(maze));
  ASSERT_TRUE(std::holds_alternative<ProvedMaze>(check)) << maze_check_line("maze", check);
  Drawn catalogue(maze);
  const auto way = solve_maze(catalogue.machine.screen());
  ASSERT_TRUE(way.has_value());
  EXPECT_EQ(std::get<ProvedMaze>(check).way.moves, way->moves);
}

TEST(MazeFile, SaysTheShortestRunInItsCheckLine) {
  const MazeCheck check = check_maze(kFirstSteps);
  ASSERT_TRUE(std::holds_alternative<ProvedMaze>(check)) << maze_check_line("first_steps.maze", check);
  const MazeSolution& way = std::get<ProvedMaze>(check).way;
  EXPECT_EQ(maze_check_line("first_steps.maze", check),
            "first_steps.maze: \"FIRST STEPS\" keeps every rule and can be finished: the shortest wall-free run is " +
                std::to_string(way.moves.size()) + " steps with " + std::to_string(way.turns()) + " turns");
  EXPECT_GT(way.turns(), 0);
  EXPECT_EQ(std::get<ProvedMaze>(check).file.maze.name, "FIRST STEPS       ");
}

// Comments, blank lines, CR LF line ends, tabs and blanks around the items
// change nothing; the path keeps its letters' case as written.
TEST(MazeFile, ReadsCommentsBlankLinesCrLfAndTabsAsNothing) {
  const std::string loose =
      "# a maze of my own, \xc3\xa9t\xc3\xa9 2026\r\n"
      "\r\n"
      "  trundlepaths maze 1   # the format\r\n"
      "name\tFIRST STEPS   \r\n"
      "fill_box\t120 60  125 65 1\n"
      "\n"
      "plot_point 90 155 3   # the default colour, given\n"
      "draw_path  c2 U120\tr125 d125 l175 u5 r50  # frame and corridor\n"
      "draw_line 110 140 215 140 2\n"
      "draw_box 170 80 180 95 2\n"
      "draw_circle 150 110 10 2";
  auto read = read_maze_file(loose);
  ASSERT_TRUE(std::holds_alternative<MazeFile>(read)) << std::get<MazeFileError>(read).what;
  const MazeFile& file = std::get<MazeFile>(read);
  EXPECT_EQ(file.lines, (std::vector<int>{5, 7, 8, 9, 10, 11}));
  EXPECT_EQ(file.maze.operations[2].path, "c2 U120 r125 d125 l175 u5 r50");
  const std::string canonical = with_line(kFirstSteps, 5, "draw_path c2 U120 r125 d125 l175 u5 r50");
  EXPECT_EQ(write_maze_file(file.maze), canonical);
  EXPECT_TRUE(std::holds_alternative<ProvedMaze>(check_maze(loose)));
}

// The mazes of our own in mazes/ show the format; every one of them passes.
TEST(MazeFile, EveryMazeOfOurOwnKeepsTheRulesAndCanBeFinished) {
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(TP_TEST_DATA) + "/../mazes")) {
    if (entry.path().extension() != ".maze") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const MazeCheck check = check_maze(text.str());
    EXPECT_TRUE(std::holds_alternative<ProvedMaze>(check)) << maze_check_line(entry.path().filename().string(), check);
    ++checked;
  }
  EXPECT_GT(checked, 0) << "no maze found in mazes/";
}

class BrokenMazeFile : public ::testing::TestWithParam<BrokenFile> {};
INSTANTIATE_TEST_SUITE_P(OnePerCheck, BrokenMazeFile, ::testing::ValuesIn(kBrokenFiles));

TEST_P(BrokenMazeFile, IsRefusedWithItsLine) {
  const MazeCheck check = check_maze(GetParam().text);
  EXPECT_TRUE(std::holds_alternative<MazeFileError>(check));
  EXPECT_EQ(maze_check_line("my.maze", check), GetParam().line);
}

// Every fault at once, each on its line, as a compiler tells them.
TEST_P(BrokenMazeFile, IsToldEveryFaultWithItsLine) {
  const MazeExamination examination = examine_maze(GetParam().text);
  EXPECT_FALSE(examination.ok());
  EXPECT_FALSE(examination.way && examination.faults.empty());
  EXPECT_EQ(maze_fault_lines("my.maze", examination), GetParam().all());
}

}  // namespace
}  // namespace tp
