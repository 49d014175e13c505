// Feeds arbitrary bytes to the maze file reader and the maze check. Whatever
// the reader takes must write out and read back to the same maze, and every
// refusal must name a line the text has.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "maze/maze_check.h"
#include "maze/maze_file.h"

namespace {

// Aborting makes the fuzzing engine record the input as a failure. Unlike assert, this also works
// in builds with NDEBUG.
void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "maze_fuzzer: %s\n", what);
  std::abort();
}

// Counts one more than the line feeds: empty text has 1 line, and "a\n" has 2, the empty one after
// the last line feed included.
int lines_in(std::string_view text) {
  int lines = 1;
  for (const char c : text) lines += c == '\n';
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto read = tp::read_maze_file(text);
  if (const auto* error = std::get_if<tp::MazeFileError>(&read)) {
    require(error->line >= 0 && error->line <= lines_in(text), "an error names a line the text does not have");
    require(!error->what.empty(), "an error says nothing");
    return 0;
  }
  const tp::MazeFile& file = std::get<tp::MazeFile>(read);
  require(file.lines.size() == file.maze.operations.size(), "an operation without its line");
  require(file.maze.name.size() == tp::kLongestMazeName, "a name not filled up to 18 characters");
  // Compares the second writing with the first, not with the input, since the input may be laid
  // out differently and still hold the same maze.
  const std::string written = tp::write_maze_file(file.maze);
  const auto again = tp::read_maze_file(written);
  require(std::holds_alternative<tp::MazeFile>(again), "a maze written out does not read back");
  require(tp::write_maze_file(std::get<tp::MazeFile>(again).maze) == written, "a maze reads back as another");
  require(tp::maze_hash(std::get<tp::MazeFile>(again).maze) == tp::maze_hash(file.maze), "the hash changed");

  // Only text the reader accepted gets this far, so an error now comes from the check and not from
  // a refusal tested above.
  const tp::MazeCheck check = tp::check_maze(text);
  if (const auto* error = std::get_if<tp::MazeFileError>(&check)) {
    require(error->line >= 1 && error->line <= lines_in(text), "a broken rule names a line the text does not have");
  } else {
    require(!std::get<tp::ProvedMaze>(check).way.moves.empty(), "a maze proved without a way");
  }
  return 0;
}
