#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tp {

// What a replay says its game came to: the maze (a letter of the maze menu,
// Z for the multi-level game), the level of play (A to E), the score and its
// rating, the game time from the level menu to the game's end, and the reads
// the run had made by then. A replay keeps it on a line of its own after the
// keys:
//
//   result maze C level E score 97 rating GREAT time 8.231 reads 245
//
// Whoever reads the replay can run it and see whether it holds.
constexpr std::string_view kResultWord = "result";
constexpr char kMultiLevelMaze = 'Z';

struct RunResult {
  char maze = 'A';
  char level = 'A';
  int score = 0;
  std::string rating;
  std::int64_t milliseconds = 0;
  std::uint64_t reads = 0;
  friend bool operator==(const RunResult&, const RunResult&) = default;
};

// The result line, new line included.
std::string result_line(const RunResult& result);
// The words after "result"; why they are no result when they are not.
std::variant<RunResult, std::string> parse_result_words(std::string_view words);
// "8.231": whole milliseconds as seconds.
std::string seconds_text(std::int64_t milliseconds);

// A better run has the higher score, or the same score in a shorter time.
bool better_run(const RunResult& run, const RunResult& than);

// The name under which a record of this run is kept, the same in the window
// and on the page: "C-E" for maze C of the ten at level E, "Z-E" for the
// multi-level game of the ten, the maze's hash for a maze of one's own
// ("0123456789abcdef-E"). A multi-level game of mazes of one's own keeps
// no record: nullopt.
std::optional<std::string> record_name(const std::vector<std::string>& replay_mazes, const RunResult& result);

}  // namespace tp
