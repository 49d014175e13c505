#pragma once

#include <cstddef>
#include <vector>

#include "maze/maze_description.h"

namespace tp {

constexpr int kMazeCount = 10;
// A game of mazes of one's own has 1 to this many: the menu has a line for
// each of the ten, and no more.
constexpr std::size_t kMostOwnMazes = kMazeCount;

// The ten mazes in letter order, A (number 1, the easiest) to J (number 10,
// the hardest). Built and checked once, on first use.
const std::vector<MazeDescription>& maze_catalogue();
const MazeDescription& maze_by_number(int number);  // 1-10
const MazeDescription& maze_by_letter(char letter); // 'A'-'J'

// The mazes' own tables, one file each.
MazeDescription maze_a();
MazeDescription maze_b();
MazeDescription maze_c();
MazeDescription maze_d();
MazeDescription maze_e();
MazeDescription maze_f();
MazeDescription maze_g();
MazeDescription maze_h();
MazeDescription maze_i();
MazeDescription maze_j();

}  // namespace tp
