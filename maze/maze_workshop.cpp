#include "maze/maze_workshop.h"

#include <algorithm>

#include "maze/show_maze.h"
#include "services/colours.h"
#include "services/screen.h"

namespace tp {
namespace {

constexpr int kGoalColour = 1;

std::string point_text(int x, int y) { return "(" + std::to_string(x) + "," + std::to_string(y) + ")"; }

Screen drawn(const MazeDescription& maze) {
  Screen screen;
  screen.enter_graphics_mode();
  show_maze(screen, maze);
  return screen;
}

bool has_goal_square(const MazeFile& file) {
  const std::vector<MazeOperation>& ops = file.maze.operations;
  return !ops.empty() && ops.front().kind == OperationKind::fill_box && ops.front().colour == kGoalColour;
}

// The proof, searched on the maze as the game draws it: the way, or why there is none.
void prove(MazeExamination& examination, std::vector<MazeFault>& faults) {
  const MazeFile& file = examination.file;
  if (file.maze.operations.empty()) return;
  const MazeReach reach = search_maze(drawn(file.maze));
  const int goal_line = file.lines.front();
  if (reach.way) {
    examination.route = route_of(*reach.way);
    examination.way = reach.way;
  } else if (reach.nearest_distance < 0) {
    // Without a goal square at all, the first rule has said so already.
    if (has_goal_square(file)) {
      faults.push_back(
          {{goal_line, "the walls cover the whole goal square: no pixel of colour 1 is left"}, std::nullopt});
    }
  } else {
    // The goal square is where the maze's trouble shows; its line is named.
    faults.push_back({{goal_line, "the goal cannot be reached: the ball gets no nearer than " +
                                      point_text(reach.nearest_x, reach.nearest_y) + ", " +
                                      std::to_string(reach.nearest_distance) + " pixels from the goal"},
                      FaultMark{MarkKind::nearest_reach, reach.nearest_x, reach.nearest_y}});
  }
}

void mark(MazePicture& picture, const FaultMark& at) {
  // A square ring round the point, and the point itself: seen on a wall as
  // on the floor.
  constexpr int kReach = 3;
  auto put = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= kMazePictureWidth || y >= kMazePictureHeight) return;
    picture.pixels[static_cast<std::size_t>(y * kMazePictureWidth + x)] = kFaultMarkColour;
  };
  const int x = std::clamp(at.x, 0, kMazePictureWidth - 1);
  const int y = std::clamp(at.y, 0, kMazePictureHeight - 1);
  for (int d = -kReach; d <= kReach; ++d) {
    put(x + d, y - kReach);
    put(x + d, y + kReach);
    put(x - kReach, y + d);
    put(x + kReach, y + d);
  }
  put(x, y);
}

}  // namespace

MazeRoute route_of(const MazeSolution& solution) {
  MazeRoute route;
  int x = maze_frame::kBallStartX;
  int y = maze_frame::kBallStartY;
  route.centres.emplace_back(x, y);
  for (const unsigned char code : solution.moves) {
    for (const BallWay& way : kBallWays) {
      if (way.code != code) continue;
      x += way.dx;
      y += way.dy;
    }
    route.centres.emplace_back(x, y);
  }
  route.steps = static_cast<int>(solution.moves.size());
  route.turns = solution.turns();
  return route;
}

MazeExamination examine_maze(std::string_view text) {
  MazeExamination examination;
  MazeReading reading = read_maze_text(text);
  examination.file = std::move(reading.file);
  std::vector<MazeFault> faults;
  for (MazeFileError& error : reading.faults) faults.push_back({std::move(error), std::nullopt});
  if (reading.maze_whole) {
    std::vector<MazeFault> rules = maze_rule_faults(examination.file);
    faults.insert(faults.end(), rules.begin(), rules.end());
    prove(examination, faults);
  }
  std::stable_sort(faults.begin(), faults.end(),
                   [](const MazeFault& a, const MazeFault& b) { return a.error.line < b.error.line; });
  if (faults.size() > kMostFaultsTold) {
    examination.faults_untold = faults.size() - kMostFaultsTold;
    faults.resize(kMostFaultsTold);
  }
  examination.faults = std::move(faults);
  return examination;
}

MazePicture marked_picture(const Screen& screen, const MazeExamination& examination, MazePictureOptions options) {
  MazePicture picture;
  picture.pixels.resize(static_cast<std::size_t>(kMazePictureWidth * kMazePictureHeight));
  for (int y = 0; y < kMazePictureHeight; ++y)
    for (int x = 0; x < kMazePictureWidth; ++x)
      picture.pixels[static_cast<std::size_t>(y * kMazePictureWidth + x)] =
          static_cast<std::uint8_t>(screen.read_pixel(x, y));
  const PictureView view = screen.picture();
  for (std::size_t i = 0; i < 4 && i < view.palette.size(); ++i) picture.palette[i] = view.palette[i];
  picture.palette[kRouteColour] = kAdapterColours[10];      // light green
  picture.palette[kFaultMarkColour] = kAdapterColours[12];  // light red
  if (options.route && examination.route) {
    for (const auto& [x, y] : examination.route->centres) {
      std::uint8_t& pixel = picture.pixels[static_cast<std::size_t>(y * kMazePictureWidth + x)];
      if (pixel == 0) pixel = kRouteColour;
    }
  }
  if (options.marks) {
    for (const MazeFault& fault : examination.faults)
      if (fault.mark) mark(picture, *fault.mark);
  }
  return picture;
}

}  // namespace tp
