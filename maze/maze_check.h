#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "maze/maze_file.h"
#include "maze/maze_search.h"

namespace tp {

// A maze file that keeps every rule and has been proved finishable: the
// ball's shortest wall-free run from its start to the goal.
struct ProvedMaze {
  MazeFile file;
  MazeSolution way;
};

using MazeCheck = std::variant<ProvedMaze, MazeFileError>;

// Reads the file, checks the maze rules and searches for the way to the
// goal, as the ten mazes are proved. A maze that cannot be finished is
// refused with the place the ball gets nearest to the goal. The first fault
// of examine_maze's (maze/maze_workshop.h), which has them all.
MazeCheck check_maze(std::string_view text);

// A maze file of one's own, opened from its text: the proved maze, or the
// line that refuses it (its first fault), naming the file as `file_name`.
std::variant<ProvedMaze, std::string> check_own_maze(std::string_view file_name, std::string_view text);

// Mazes of one's own as a game offers them: lettered A, B, ... and numbered
// from 1 in the order given.
std::vector<MazeDescription> lettered_mazes(std::vector<MazeDescription> mazes);

// The one line said for a file: "FILE: NAME keeps every rule ..." or
// "FILE line N: what is wrong".
std::string maze_check_line(std::string_view file_name, const MazeCheck& check);
std::string maze_error_line(std::string_view file_name, const MazeFileError& error);

struct MazeExamination;
// Every fault of an examined file, one line each as maze_error_line words
// it, and a last line for those past kMostFaultsTold.
std::vector<std::string> maze_fault_lines(std::string_view file_name, const MazeExamination& examination);

}  // namespace tp
