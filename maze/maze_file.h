#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "maze/maze_description.h"
#include "services/line_error.h"

namespace tp {

// A maze of one's own as plain text, one item a line; blank lines and
// everything from '#' to the end of a line count for nothing:
//
//   trundlepaths maze 1
//   name FIRST STEPS
//   fill_box 120 60 125 65 1
//   plot_point 90 155
//   draw_path c2 u120 r125 d125 l175 u5 r50
//
// The operations carry the arguments of the maze's drawing operations:
// fill_box, draw_box and draw_line X1 Y1 X2 Y2 COLOUR, plot_point X Y (and
// an optional COLOUR, which the maze rules refuse), draw_circle X Y RADIUS
// COLOUR, and draw_path with the rest of its line as its path string.
constexpr std::string_view kMazeFileHeader = "trundlepaths maze 1";
constexpr int kMazeFileVersion = 1;

// The longest maze of the ten is under 9 KB written out; a file this large
// is no maze and is refused before it is read.
inline constexpr std::size_t kLongestMazeFile = std::size_t{256} << 10;
constexpr std::size_t kLongestMazeName = 18;

// What is wrong with a maze file, on which line (counted from 1). Line 0
// means the file as a whole.
using MazeFileError = LineError;

// Why a file larger than kLongestMazeFile is refused, wherever it comes from.
MazeFileError maze_file_too_large();

// A maze as read from its file, with the line each operation stands on.
struct MazeFile {
  MazeDescription maze;
  std::vector<int> lines;  // operation i's line
  int name_line = 0;
  int last_line = 0;       // the last line that holds an item
};

// A maze file read as far as it can be: the operations of every line that
// reads, and what is wrong with the others, in the order of the lines. A
// file that is no maze file of a version known is read no further than the
// line that says so.
struct MazeReading {
  MazeFile file;
  std::vector<MazeFileError> faults;
  // Whether the file holds its maze whole: every line that may be an
  // operation was read as one. A wrong name leaves the maze whole.
  bool maze_whole = true;
};

// Reads the format: the first line, the name, the operations with whole
// numbers on the screen and path strings in the drawing language. Whether
// the maze keeps the maze rules is check_maze_rules' question. A UTF-8 byte
// order mark before the first line is taken as the editors mean it.
MazeReading read_maze_text(std::string_view text);
// The file's maze, or the first thing wrong with it.
std::variant<MazeFile, MazeFileError> read_maze_file(std::string_view text);

// The maze in the file format, which reads back to the same operations.
// The same maze always gives the same text, whatever file it came from.
std::string write_maze_file(const MazeDescription& maze);

// A maze named by its content: 16 hexadecimal digits of a 64-bit FNV-1a
// hash of its written text, so comments and spacing in its file do not
// count, and any change of a name or an operation does.
std::string maze_hash(const MazeDescription& maze);
// The names a recording gives mazes of one's own: their hashes, in the
// order the game offers them.
std::vector<std::string> maze_names(const std::vector<MazeDescription>& mazes);

// The name as the menus show it: filled up with blanks to 18 characters.
std::string padded_maze_name(std::string_view name);

}  // namespace tp
