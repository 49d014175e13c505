#include "frontend/maze_picture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frontend/program.h"
#include "maze/maze_catalogue.h"
#include "maze/maze_check.h"
#include "tests/maze/broken_maze_files.h"
#include "tests/support/game_run.h"
#include "tests/support/text_files.h"

// The picture of a maze file against the screen the game shows when that
// maze begins, on the headless machine.

namespace tp {
namespace {

namespace fs = std::filesystem;

struct NamedMaze {
  std::string name;
  std::string text;
};

// The ten as --write-maze writes them, and the mazes of our own.
std::vector<NamedMaze> every_good_maze() {
  std::vector<NamedMaze> mazes;
  for (const MazeDescription& maze : maze_catalogue())
    mazes.push_back({std::string(1, maze.letter), write_maze_file(maze)});
  for (const auto& entry : fs::directory_iterator(std::string(TP_TEST_DATA) + "/../mazes")) {
    if (entry.path().extension() == ".maze") {
      mazes.push_back({entry.path().filename().string(), testing::read_text(entry.path().string())});
    }
  }
  return mazes;
}

// The game's screen at the key wait that starts the maze: the ten by their
// letter, a maze of one's own as the only one, under A.
Screen game_screen_at_start(const MazeDescription& maze, bool one_of_the_ten) {
  testing::GameRun run;
  const std::string letter = one_of_the_ten ? std::string(1, maze.letter) : "A";
  run.type({"y", " ", "n", "E", letter});
  const std::vector<MazeDescription> own = lettered_mazes({maze});
  EXPECT_TRUE(run.run([&] {
    if (one_of_the_ten) {
      run_program(run.game, run.services());
    } else {
      run_program(run.game, run.services(), own);
    }
  }));
  EXPECT_TRUE(run.ran_out_of_keys()) << run.stop_reason;
  return run.last_wait();
}

// Pixels of the game's four colours are the game's; the route lies only on
// its free pixels, from the ball's start to the goal.
void expect_game_picture_with_route(const MazePicture& picture, const Screen& game,
                                    const MazeExamination& examination) {
  const PictureView view = game.picture();
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(picture.palette[i], view.palette[i]) << "colour " << i;
  EXPECT_NE(picture.palette[kRouteColour], picture.palette[kFaultMarkColour]);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NE(picture.palette[kRouteColour], picture.palette[i]);
    EXPECT_NE(picture.palette[kFaultMarkColour], picture.palette[i]);
  }
  int differing = 0;
  for (int y = 0; y < kMazePictureHeight; ++y) {
    for (int x = 0; x < kMazePictureWidth; ++x) {
      const int shown = picture.at(x, y);
      const int drawn = game.read_pixel(x, y);
      if (shown == kRouteColour ? drawn != 0 : shown != drawn) ++differing;
      EXPECT_NE(shown, kFaultMarkColour) << "a mark on a good maze at " << x << "," << y;
    }
  }
  EXPECT_EQ(differing, 0);
  ASSERT_TRUE(examination.route);
  const MazeRoute& route = *examination.route;
  ASSERT_FALSE(route.centres.empty());
  EXPECT_EQ(route.centres.front(), std::make_pair(42, 157));
  EXPECT_EQ(route.steps + 1, static_cast<int>(route.centres.size()));
  EXPECT_TRUE(ball_at_goal(game, route.centres.back().first, route.centres.back().second));
  for (std::size_t i = 0; i < route.centres.size(); ++i) {
    const auto [x, y] = route.centres[i];
    EXPECT_TRUE(picture.at(x, y) == kRouteColour || game.read_pixel(x, y) != 0) << "step " << i;
    if (i > 0) {
      const auto [px, py] = route.centres[i - 1];
      EXPECT_EQ(std::abs(x - px) + std::abs(y - py), 1) << "step " << i;
    }
  }
}

class GoodMazePicture : public ::testing::TestWithParam<NamedMaze> {};
INSTANTIATE_TEST_SUITE_P(TheTenAndOurOwn, GoodMazePicture, ::testing::ValuesIn(every_good_maze()),
                         [](const auto& info) {
                           std::string name = info.param.name.substr(0, info.param.name.find('.'));
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

TEST_P(GoodMazePicture, IsTheGamesScreenAtTheMazesStartWithTheShortestRoute) {
  const MazeExamination examination = examine_maze(GetParam().text);
  ASSERT_TRUE(examination.ok()) << maze_fault_lines(GetParam().name, examination).front();
  const bool one_of_the_ten = GetParam().name.size() == 1;
  MazeDescription maze = examination.file.maze;
  if (one_of_the_ten) maze = maze_by_letter(GetParam().name[0]);
  const Screen game = game_screen_at_start(maze, one_of_the_ten);
  expect_game_picture_with_route(maze_start_picture(examination), game, examination);

  // Without the route, the game's picture itself.
  const MazePicture bare = maze_start_picture(examination, {.route = false, .marks = true});
  for (int y = 0; y < kMazePictureHeight; ++y)
    for (int x = 0; x < kMazePictureWidth; ++x) ASSERT_EQ(bare.at(x, y), game.read_pixel(x, y)) << x << "," << y;
}

const testing::BrokenFile& broken(const std::string& check) {
  for (const testing::BrokenFile& file : testing::kBrokenFiles)
    if (file.check == check) return file;
  throw std::invalid_argument("no broken file " + check);
}

// A refused maze is drawn as the game would draw it, each fault marked at
// its point in the marks' colour and nothing of the game's four changed
// elsewhere.
struct MarkedFault {
  std::string check;
  MarkKind kind;
  int x;
  int y;
  bool route;  // whether the maze as drawn can still be finished
};

class RefusedMazePicture : public ::testing::TestWithParam<MarkedFault> {};
INSTANTIATE_TEST_SUITE_P(OnePerMark, RefusedMazePicture,
                         ::testing::Values(MarkedFault{"goal walled in", MarkKind::nearest_reach, 113, 65, false},
                                           MarkedFault{"frame with a gap", MarkKind::frame_gap, 86, 155, true},
                                           MarkedFault{"corner off the grid", MarkKind::off_grid, 111, 140, true},
                                           MarkedFault{"move off the grid", MarkKind::off_grid, 107, 100, true},
                                           MarkedFault{"corridor blocked", MarkKind::entry_blocked, 60, 156, false},
                                           MarkedFault{"line outside the area", MarkKind::outside_area, 220, 140, true},
                                           MarkedFault{"point never drawn over", MarkKind::point, 100, 100, true},
                                           // A fault without a point of its own: where its operation starts.
                                           MarkedFault{"colour 1 for a wall", MarkKind::point, 170, 80, true},
                                           MarkedFault{"path after a line", MarkKind::point, 150, 110, true}),
                         [](const auto& info) {
                           std::string name = info.param.check;
                           for (char& c : name)
                             if (c == ' ') c = '_';
                           return name;
                         });

TEST_P(RefusedMazePicture, MarksTheFaultsPointOverTheGamesPicture) {
  const MarkedFault& want = GetParam();
  const MazeExamination examination = examine_maze(broken(want.check).text);
  ASSERT_FALSE(examination.ok());
  const auto marked = std::find_if(examination.faults.begin(), examination.faults.end(),
                                   [&](const MazeFault& f) { return f.mark && f.mark->kind == want.kind; });
  ASSERT_NE(marked, examination.faults.end());
  EXPECT_EQ(*marked->mark, (FaultMark{want.kind, want.x, want.y}));
  EXPECT_EQ(examination.route.has_value(), want.route);

  const MazePicture picture = maze_start_picture(examination);
  const MazePicture bare = maze_start_picture(examination, {.route = false, .marks = false});
  EXPECT_EQ(picture.at(want.x, want.y), kFaultMarkColour);
  // The ring round the point, three pixels out.
  EXPECT_EQ(picture.at(want.x - 3, want.y - 3), kFaultMarkColour);
  EXPECT_EQ(picture.at(want.x + 3, want.y + 3), kFaultMarkColour);
  int route_pixels = 0;
  for (int y = 0; y < kMazePictureHeight; ++y) {
    for (int x = 0; x < kMazePictureWidth; ++x) {
      ASSERT_LT(bare.at(x, y), 4);
      if (picture.at(x, y) < 4) {
        ASSERT_EQ(picture.at(x, y), bare.at(x, y)) << x << "," << y;
      }
      route_pixels += picture.at(x, y) == kRouteColour;
    }
  }
  EXPECT_EQ(route_pixels > 0, want.route);
}

// As far as it could be read: a line that does not read is left out, and the
// rest is drawn; such a file gets neither route nor marks.
TEST(RefusedMazePicture, DrawsAsMuchAsCouldBeRead) {
  const MazeExamination unreadable = examine_maze(broken("too few numbers").text);
  ASSERT_EQ(unreadable.faults.size(), 1u);
  EXPECT_FALSE(unreadable.route);
  const std::string without_the_box = testing::with_line(testing::kFirstSteps, 7, "# no box");
  const MazeExamination readable = examine_maze(without_the_box);
  ASSERT_TRUE(readable.ok());
  const MazePicture picture = maze_start_picture(unreadable);
  const MazePicture expected = maze_start_picture(readable, {.route = false, .marks = false});
  EXPECT_EQ(picture.pixels, expected.pixels);
  EXPECT_EQ(picture.at(170, 80), 0) << "the box of the line that did not read";
  EXPECT_EQ(picture.at(110, 140), 2) << "the line before it";
}

}  // namespace
}  // namespace tp
