/*
 * Finds the ball's shortest way to the goal by a cheapest-first search over the drawn picture, and
 * turns such a way into timed key presses. Walls and goal are known only by their pixel readings,
 * so the maze must be drawn before the search starts. The centre moves one pixel at a time under
 * the wall and goal tests defined first, and the nearest point reached is kept in case no way
 * exists.
 */
#include "maze/maze_search.h"

#include <cstdlib>
#include <queue>
#include <tuple>

namespace tp {

bool ball_can_move(const Screen& screen, int x, int y, const BallWay& way) {
  // The side pixels lie across the way: (dy, dx) and its opposite.
  const int side_x = way.dy != 0 ? 1 : 0;
  const int side_y = way.dx != 0 ? 1 : 0;
  // Moving right from (50,50) reads (52,50), (51,51) and (51,49). A goal pixel reads 1 and so does
  // not block.
  return screen.read_pixel(x + 2 * way.dx, y + 2 * way.dy) < 2 &&
         screen.read_pixel(x + way.dx + side_x, y + way.dy + side_y) < 2 &&
         screen.read_pixel(x + way.dx - side_x, y + way.dy - side_y) < 2;
}

bool ball_at_goal(const Screen& screen, int x, int y) {
  return screen.read_pixel(x + 1, y) == 1 || screen.read_pixel(x - 1, y) == 1 || screen.read_pixel(x, y + 1) == 1 ||
         screen.read_pixel(x, y - 1) == 1 || screen.read_pixel(x, y) == 1;
}

int MazeSolution::key_changes() const {
  int changes = 0;
  for (std::size_t i = 0; i < moves.size(); ++i) changes += i == 0 || moves[i] != moves[i - 1];
  return changes;
}

namespace {

struct GoalPixels {
  std::vector<std::pair<int, int>> at;
  explicit GoalPixels(const Screen& screen) {
    for (int y = 0; y < Screen::kGraphicsHeight; ++y)
      for (int x = 0; x < Screen::kGraphicsWidth; ++x)
        if (screen.read_pixel(x, y) == 1) at.emplace_back(x, y);
  }
  int distance(int x, int y) const {
    int best = -1;
    for (const auto& [gx, gy] : at) {
      const int d = std::abs(gx - x) + std::abs(gy - y);
      if (best < 0 || d < best) best = d;
    }
    return best;
  }
};

}  // namespace

MazeReach search_maze(const Screen& screen, int start_x, int start_y) {
  constexpr int kWidth = Screen::kGraphicsWidth;
  constexpr int kHeight = Screen::kGraphicsHeight;
  constexpr int kWays = static_cast<int>(kBallWays.size());
  constexpr int kUnseen = -1;
  const GoalPixels goal(screen);
  MazeReach reach;
  auto come_near = [&](int x, int y) {
    const int d = goal.distance(x, y);
    // Strictly less keeps the first of equally near points, which is the cheapest one to reach,
    // since centres arrive in order of cost.
    if (d >= 0 && (reach.nearest_distance < 0 || d < reach.nearest_distance)) {
      reach.nearest_distance = d;
      reach.nearest_x = x;
      reach.nearest_y = y;
    }
  };
  come_near(start_x, start_y);
  // A state is a centre and the way the ball came; cost is (steps, key changes).
  auto index = [](int x, int y, int way) { return (y * kWidth + x) * kWays + way; };
  // The way is part of the state because it decides whether the next step costs a key change; with
  // centres alone the cheaper continuation could be lost.
  std::vector<std::int64_t> best(static_cast<std::size_t>(kWidth * kHeight * kWays), -1);
  std::vector<int> came_from(best.size(), kUnseen);
  using Entry = std::tuple<std::int64_t, int, int, int>;  // cost, x, y, way
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
  // Costs compare by steps first as long as key changes stay below 1048576: 10 steps with 3
  // changes cost 10485763, less than 11 steps with 1.
  constexpr std::int64_t kStep = 1 << 20;
  auto cost_of = [&](int state) { return best[static_cast<std::size_t>(state)]; };
  auto on_screen = [](int x, int y) { return x >= 0 && x < kWidth && y >= 0 && y < kHeight; };

  for (int w = 0; w < kWays; ++w) {
    const BallWay& way = kBallWays[static_cast<std::size_t>(w)];
    if (!ball_can_move(screen, start_x, start_y, way)) continue;
    const int x = start_x + way.dx;
    const int y = start_y + way.dy;
    if (!on_screen(x, y)) continue;
    // The first key press counts as a change, as in key_changes. came_from stays kUnseen for these
    // states, which ends the walk back.
    best[static_cast<std::size_t>(index(x, y, w))] = kStep + 1;
    open.emplace(kStep + 1, x, y, w);
  }
  while (!open.empty()) {
    const auto [cost, x, y, w] = open.top();
    open.pop();
    // A state that became cheaper was queued again; its older, dearer entry is dropped here.
    if (cost != cost_of(index(x, y, w))) continue;
    come_near(x, y);
    if (ball_at_goal(screen, x, y)) {
      std::vector<unsigned char> backwards;
      for (int state = index(x, y, w); state != kUnseen; state = came_from[static_cast<std::size_t>(state)]) {
        backwards.push_back(kBallWays[static_cast<std::size_t>(state % kWays)].code);
      }
      reach.way = MazeSolution{{backwards.rbegin(), backwards.rend()}, x, y};
      // The goal test also accepts a centre one pixel beside the goal, so the distance is set to 0
      // rather than measured.
      reach.nearest_x = x;
      reach.nearest_y = y;
      reach.nearest_distance = 0;
      return reach;
    }
    for (int n = 0; n < kWays; ++n) {
      const BallWay& way = kBallWays[static_cast<std::size_t>(n)];
      if (!ball_can_move(screen, x, y, way)) continue;
      const int nx = x + way.dx;
      const int ny = y + way.dy;
      if (!on_screen(nx, ny)) continue;
      const std::int64_t next_cost = cost + kStep + (n != w ? 1 : 0);
      const int next = index(nx, ny, n);
      if (cost_of(next) != -1 && cost_of(next) <= next_cost) continue;
      best[static_cast<std::size_t>(next)] = next_cost;
      came_from[static_cast<std::size_t>(next)] = index(x, y, w);
      open.emplace(next_cost, nx, ny, n);
    }
  }
  return reach;
}

std::map<std::uint64_t, KeyString> solution_keys(const MazeSolution& solution, std::uint64_t first_read) {
  std::map<std::uint64_t, KeyString> keys;
  for (std::size_t i = 0; i < solution.moves.size(); ++i) {
    // For right, right, down from read 0, the keys are right at 0 and down at 2; read 1 gets none.
    if (i == 0 || solution.moves[i] != solution.moves[i - 1]) keys[first_read + i] = extended_key(solution.moves[i]);
  }
  return keys;
}

}  // namespace tp
