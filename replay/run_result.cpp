#include "replay/run_result.h"

#include "services/quoted_text.h"

#include <charconv>
#include <cstdio>

namespace tp {
namespace {

constexpr std::string_view kWords[] = {"maze", "level", "score", "rating", "time", "reads"};

std::vector<std::string_view> split_words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    std::size_t end = at;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t') ++end;
    if (end > at) words.push_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

template <typename Number>
std::optional<Number> whole_number(std::string_view text) {
  Number number{};
  if (text.empty() || text.front() == '+') return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return number;
}

// Seconds with exactly three decimals, as result_line writes them.
std::optional<std::int64_t> milliseconds_of(std::string_view text) {
  const std::size_t dot = text.find('.');
  if (dot == std::string_view::npos || text.size() - dot != 4) return std::nullopt;
  const auto seconds = whole_number<std::int64_t>(text.substr(0, dot));
  const auto thousandths = whole_number<std::int64_t>(text.substr(dot + 1));
  if (!seconds || !thousandths || *seconds < 0 || text[dot + 1] == '-') return std::nullopt;
  if (*seconds > std::int64_t{1} << 40) return std::nullopt;
  return *seconds * 1000 + *thousandths;
}

bool is_rating_word(std::string_view word) {
  return !word.empty() && word.size() <= 16 && word.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ!") == std::string_view::npos;
}

}  // namespace

std::string seconds_text(std::int64_t milliseconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld.%03lld", static_cast<long long>(milliseconds / 1000),
                static_cast<long long>(milliseconds % 1000));
  return text;
}

std::string result_line(const RunResult& result) {
  return std::string(kResultWord) + " maze " + result.maze + " level " + result.level + " score " +
         std::to_string(result.score) + " rating " + result.rating + " time " + seconds_text(result.milliseconds) +
         " reads " + std::to_string(result.reads) + "\n";
}

std::variant<RunResult, std::string> parse_result_words(std::string_view text) {
  const std::vector<std::string_view> words = split_words(text);
  constexpr std::size_t kPairs = std::size(kWords);
  if (words.size() != 2 * kPairs) {
    return std::string("a result names its maze, level, score, rating, time and reads, in that order");
  }
  for (std::size_t i = 0; i < kPairs; ++i) {
    if (words[2 * i] != kWords[i]) return "expected " + std::string(kWords[i]) + ", not " + quoted(words[2 * i]);
  }
  RunResult result;
  const std::string_view maze = words[1];
  if (maze.size() != 1 || maze[0] < 'A' || (maze[0] > 'J' && maze[0] != kMultiLevelMaze)) {
    return "the maze is a letter A to J, or Z for the multi-level game, not " + quoted(maze);
  }
  result.maze = maze[0];
  const std::string_view level = words[3];
  if (level.size() != 1 || level[0] < 'A' || level[0] > 'E') {
    return "the level is a letter A to E, not " + quoted(level);
  }
  result.level = level[0];
  const auto score = whole_number<int>(words[5]);
  if (!score) return "bad score " + quoted(words[5]);
  result.score = *score;
  if (!is_rating_word(words[7])) return "bad rating " + quoted(words[7]);
  result.rating = words[7];
  const auto milliseconds = milliseconds_of(words[9]);
  if (!milliseconds) return "bad time " + quoted(words[9]) + ": seconds with three decimals";
  result.milliseconds = *milliseconds;
  const auto reads = whole_number<std::uint64_t>(words[11]);
  if (!reads || words[11].front() == '-') return "bad read count " + quoted(words[11]);
  result.reads = *reads;
  return result;
}

bool better_run(const RunResult& run, const RunResult& than) {
  if (run.score != than.score) return run.score > than.score;
  return run.milliseconds < than.milliseconds;
}

std::optional<std::string> record_name(const std::vector<std::string>& replay_mazes, const RunResult& result) {
  const std::string level(1, result.level);
  if (replay_mazes.empty()) return std::string(1, result.maze) + "-" + level;
  if (result.maze == kMultiLevelMaze) return std::nullopt;
  const std::size_t index = static_cast<std::size_t>(result.maze - 'A');
  if (index >= replay_mazes.size()) return std::nullopt;
  return replay_mazes[index] + "-" + level;
}

}  // namespace tp
