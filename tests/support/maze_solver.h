#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <queue>
#include <tuple>
#include <vector>

#include "services/key_string.h"
#include "services/keyboard.h"
#include "services/screen.h"

namespace tp::testing {

// The ball's four ways as the play loop tests them: the leading pixel two
// along, then the two side pixels one along and one to either side. A
// reading of 2 or more is a wall.
struct BallWay {
  unsigned char code;  // the cursor key's scan code
  int dx;
  int dy;
};

inline constexpr std::array<BallWay, 4> kBallWays = {{
    {scan::kDown, 0, 1},
    {scan::kUp, 0, -1},
    {scan::kRight, 1, 0},
    {scan::kLeft, -1, 0},
}};

inline bool ball_can_move(const Screen& screen, int x, int y, const BallWay& way) {
  // The side pixels lie across the way: (dy, dx) and its opposite.
  const int side_x = way.dy != 0 ? 1 : 0;
  const int side_y = way.dx != 0 ? 1 : 0;
  return screen.read_pixel(x + 2 * way.dx, y + 2 * way.dy) < 2 &&
         screen.read_pixel(x + way.dx + side_x, y + way.dy + side_y) < 2 &&
         screen.read_pixel(x + way.dx - side_x, y + way.dy - side_y) < 2;
}

// The goal test after a move (the four pixels at radius 1) and the centre
// test, on the picture without the ball.
inline bool ball_at_goal(const Screen& screen, int x, int y) {
  return screen.read_pixel(x + 1, y) == 1 || screen.read_pixel(x - 1, y) == 1 || screen.read_pixel(x, y + 1) == 1 ||
         screen.read_pixel(x, y - 1) == 1 || screen.read_pixel(x, y) == 1;
}

struct MazeSolution {
  std::vector<unsigned char> moves;  // the scan code of every step's direction, in order
  int end_x = 0;
  int end_y = 0;
  int key_changes() const {
    int changes = 0;
    for (std::size_t i = 0; i < moves.size(); ++i) changes += i == 0 || moves[i] != moves[i - 1];
    return changes;
  }
};

// The shortest way for the ball from the start point to the goal without a
// wall hit, and among the shortest one with the fewest changes of direction.
// Searches the picture as it is: draw the maze without the ball.
inline std::optional<MazeSolution> solve_maze(const Screen& screen, int start_x = 42, int start_y = 157) {
  constexpr int kWidth = Screen::kGraphicsWidth;
  constexpr int kHeight = Screen::kGraphicsHeight;
  constexpr int kWays = static_cast<int>(kBallWays.size());
  constexpr int kUnseen = -1;
  // A state is a centre and the way the ball came; cost is (steps, key changes).
  auto index = [](int x, int y, int way) { return (y * kWidth + x) * kWays + way; };
  std::vector<std::int64_t> best(static_cast<std::size_t>(kWidth * kHeight * kWays), -1);
  std::vector<int> came_from(best.size(), kUnseen);
  using Entry = std::tuple<std::int64_t, int, int, int>;  // cost, x, y, way
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
  constexpr std::int64_t kStep = 1 << 20;
  auto cost_of = [&](int state) { return best[static_cast<std::size_t>(state)]; };

  for (int w = 0; w < kWays; ++w) {
    const BallWay& way = kBallWays[static_cast<std::size_t>(w)];
    if (!ball_can_move(screen, start_x, start_y, way)) continue;
    const int x = start_x + way.dx;
    const int y = start_y + way.dy;
    best[static_cast<std::size_t>(index(x, y, w))] = kStep + 1;
    open.emplace(kStep + 1, x, y, w);
  }
  while (!open.empty()) {
    const auto [cost, x, y, w] = open.top();
    open.pop();
    if (cost != cost_of(index(x, y, w))) continue;
    if (ball_at_goal(screen, x, y)) {
      std::vector<unsigned char> backwards;
      for (int state = index(x, y, w); state != kUnseen; state = came_from[static_cast<std::size_t>(state)]) {
        backwards.push_back(kBallWays[static_cast<std::size_t>(state % kWays)].code);
      }
      return MazeSolution{{backwards.rbegin(), backwards.rend()}, x, y};
    }
    for (int n = 0; n < kWays; ++n) {
      const BallWay& way = kBallWays[static_cast<std::size_t>(n)];
      if (!ball_can_move(screen, x, y, way)) continue;
      const int nx = x + way.dx;
      const int ny = y + way.dy;
      if (nx < 0 || nx >= kWidth || ny < 0 || ny >= kHeight) continue;
      const std::int64_t next_cost = cost + kStep + (n != w ? 1 : 0);
      const int next = index(nx, ny, n);
      if (cost_of(next) != -1 && cost_of(next) <= next_cost) continue;
      best[static_cast<std::size_t>(next)] = next_cost;
      came_from[static_cast<std::size_t>(next)] = index(x, y, w);
      open.emplace(next_cost, nx, ny, n);
    }
  }
  return std::nullopt;
}

// The keys that play a solution, by read number from the play loop's first
// read: its key wait gives the first direction, and the poll of each step
// gives the next step's direction where it changes.
inline std::map<std::uint64_t, KeyString> solution_keys(const MazeSolution& solution, std::uint64_t first_read = 0) {
  std::map<std::uint64_t, KeyString> keys;
  for (std::size_t i = 0; i < solution.moves.size(); ++i) {
    if (i == 0 || solution.moves[i] != solution.moves[i - 1]) keys[first_read + i] = extended_key(solution.moves[i]);
  }
  return keys;
}

}  // namespace tp::testing
