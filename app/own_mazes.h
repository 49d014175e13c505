#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "maze/maze_description.h"
#include "replay/replay_file.h"

namespace tp {

// A path as a line of a command's report names it: as given, or quoted when
// it holds anything that could upset a terminal or hide its end.
std::string shown_path(const std::string& path);

// Mazes of one's own, read from their files and checked: lettered A, B, ...
// in the order given, or the line that refuses the first bad one.
std::variant<std::vector<MazeDescription>, std::string> load_own_mazes(const std::vector<std::string>& paths);

// Why a replay cannot be played with these mazes, if it cannot.
std::optional<std::string> replay_mazes_differ(const std::string& replay_path, const ReplayText& replay,
                                               const std::vector<std::string>& mazes);

// --check-maze: one line for each good file on `out`, every fault of a bad
// one on `err`; with a picture's path (and one file), the maze's picture,
// refused or not. 0 when all are good, 2 otherwise, 5 when the picture could
// not be written.
int check_maze_files(const std::vector<std::string>& paths, const std::optional<std::string>& picture_path,
                     std::ostream& out, std::ostream& err);
// --write-maze: one of the ten as a maze file on `out`.
int write_catalogue_maze(char letter, std::ostream& out);
// --solve-maze: a replay that plays the maze from start-up to a perfect
// rating by its shortest run, written where --record says.
int write_solving_replay(const std::string& maze_path, const std::string& record_path, std::ostream& out,
                         std::ostream& err);

}  // namespace tp
