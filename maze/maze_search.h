#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "maze/maze_frame.h"
#include "services/key_string.h"
#include "services/screen.h"

namespace tp {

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

bool ball_can_move(const Screen& screen, int x, int y, const BallWay& way);

// The goal test after a move (the four pixels at radius 1) and the centre
// test, on the picture without the ball.
bool ball_at_goal(const Screen& screen, int x, int y);

struct MazeSolution {
  std::vector<unsigned char> moves;  // the scan code of every step's direction, in order
  int end_x = 0;
  int end_y = 0;
  int key_changes() const;
  // Changes of direction after the first one.
  int turns() const { return moves.empty() ? 0 : key_changes() - 1; }
};

// What the search found: the way, or where the ball gets nearest to the goal.
struct MazeReach {
  std::optional<MazeSolution> way;
  int nearest_x = 0;
  int nearest_y = 0;
  int nearest_distance = -1;  // in pixels, across and down together; -1 with no goal pixel at all
};

// The shortest way for the ball from the start point to the goal without a
// wall hit, and among the shortest one with the fewest changes of direction.
// Searches the picture as it is: draw the maze without the ball.
MazeReach search_maze(const Screen& screen, int start_x = maze_frame::kBallStartX,
                      int start_y = maze_frame::kBallStartY);
inline std::optional<MazeSolution> solve_maze(const Screen& screen, int start_x = maze_frame::kBallStartX,
                                              int start_y = maze_frame::kBallStartY) {
  return search_maze(screen, start_x, start_y).way;
}

// The keys that play a solution, by read number from the play loop's first
// read: its key wait gives the first direction, and the poll of each step
// gives the next step's direction where it changes.
std::map<std::uint64_t, KeyString> solution_keys(const MazeSolution& solution, std::uint64_t first_read = 0);

}  // namespace tp
