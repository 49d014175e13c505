#include "replay/replay_file.h"

#include <charconv>

#include "services/quoted_text.h"

namespace tp {
namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }

// A carriage return is dropped from the end alone, which lets files with Windows line ends read
// the same.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (blank(text.back()) || text.back() == '\r')) text.remove_suffix(1);
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  return text;
}

// A line that starts with this word and a blank, or is the word alone.
bool is_word_line(std::string_view line, std::string_view word) {
  return line.starts_with(word) && (line.size() == word.size() || blank(line[word.size()]));
}

std::optional<std::uint64_t> read_number(std::string_view text) {
  std::uint64_t number = 0;
  if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // Refuses a number too large for 64 bits, and one with anything after its digits, such as "12x".
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return number;
}

}  // namespace

std::string replay_line(const ReplayEntry& entry) {
  return std::to_string(entry.read) + " " + key_name(entry.key) + "\n";
}

std::string replay_header_text(const std::vector<std::string>& mazes) {
  std::string text = std::string(kReplayHeader) + "\n";
  if (mazes.empty()) return text;
  text += kReplayMazesWord;
  for (const std::string& maze : mazes) text += " " + maze;
  return text + "\n";
}

std::string replay_text(const ReplayText& replay) {
  std::string text = replay_header_text(replay.mazes);
  for (const ReplayEntry& entry : replay.entries) text += replay_line(entry);
  if (replay.result) text += result_line(*replay.result);
  return text;
}

std::optional<MazesMismatch> mazes_mismatch(const std::vector<std::string>& replay_mazes,
                                            const std::vector<std::string>& game_mazes) {
  using Kind = MazesMismatch::Kind;
  if (replay_mazes == game_mazes) return std::nullopt;
  if (game_mazes.empty()) return MazesMismatch{Kind::own_mazes_missing};
  if (replay_mazes.empty()) return MazesMismatch{Kind::ten_mazes_wanted};
  if (replay_mazes.size() != game_mazes.size()) return MazesMismatch{Kind::other_count};
  std::size_t first = 0;
  while (replay_mazes[first] == game_mazes[first]) ++first;
  return MazesMismatch{Kind::other_maze, first};
}

std::variant<std::vector<ReplayEntry>, ReplayError> parse_replay(std::string_view text) {
  auto read = read_replay(text);
  // Faults of the text itself come first; the mazes are looked at when the whole text has been
  // read well.
  if (auto* error = std::get_if<ReplayError>(&read)) return *error;
  ReplayText replay = std::get<ReplayText>(std::move(read));
  if (!replay.mazes.empty()) {
    return ReplayError{replay.mazes_line, "the replay was played with mazes of one's own, which this player does not have"};
  }
  // The entries are a member of a local, which a return does not move by itself; without the move
  // they would be copied.
  return std::move(replay.entries);
}

std::variant<ReplayText, ReplayError> read_replay(std::string_view text) {
  ReplayText replay;
  std::vector<ReplayEntry>& entries = replay.entries;
  int line_number = 0;
  bool header_seen = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const bool ended = end != std::string_view::npos;
    std::string_view line = text.substr(0, end);
    text = ended ? text.substr(end + 1) : std::string_view{};
    ++line_number;
    if (line_number == 1 && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
    line = trimmed(line);

    if (!header_seen) {
      if (line != kReplayHeader) {
        if (line.starts_with("trundlepaths replay ")) {
          return ReplayError{line_number, "unknown replay version " + quoted(line.substr(20))};
        }
        return ReplayError{line_number, "not a replay: the first line must be " + quoted(kReplayHeader)};
      }
      header_seen = true;
      continue;
    }
    if (line.empty() || line.front() == '#') continue;
    if (replay.result_line != 0) {
      return ReplayError{line_number, "the result line comes last: nothing but comments may follow it"};
    }
    if (is_word_line(line, kResultWord)) {
      if (!ended) return ReplayError{line_number, "the last line has no end: the file was cut short"};
      auto result = parse_result_words(line.substr(kResultWord.size()));
      if (auto* why = std::get_if<std::string>(&result)) return ReplayError{line_number, *why};
      replay.result = std::get<RunResult>(std::move(result));
      replay.result_line = line_number;
      continue;
    }
    if (is_word_line(line, kReplayMazesWord)) {
      if (!entries.empty() || replay.mazes_line != 0) {
        return ReplayError{line_number, "the mazes line must come once, before the keys"};
      }
      replay.mazes_line = line_number;
      std::string_view rest = line.substr(kReplayMazesWord.size());
      while (!(rest = trimmed(rest)).empty()) {
        std::size_t word = 0;
        while (word < rest.size() && !blank(rest[word])) ++word;
        const std::string_view maze = rest.substr(0, word);
        if (maze.size() != kMazeHashLength || maze.find_first_not_of("0123456789abcdef") != std::string_view::npos) {
          return ReplayError{line_number, "a maze is named by 16 hexadecimal digits, not " + quoted(maze)};
        }
        replay.mazes.emplace_back(maze);
        rest.remove_prefix(word);
      }
      if (replay.mazes.empty() || replay.mazes.size() > kMostReplayMazes) {
        return ReplayError{line_number, "the mazes line names 1 to 10 mazes"};
      }
      continue;
    }
    // Every key line is written with its new line. One without it was cut off
    // as it was written, perhaps in its key name ("f10" cut to "f1"), and
    // would give the game a key that was never pressed.
    if (!ended) return ReplayError{line_number, "the last line has no end: the file was cut short"};

    std::size_t gap = 0;
    while (gap < line.size() && !blank(line[gap])) ++gap;
    const std::string_view number_text = line.substr(0, gap);
    const std::string_view name = trimmed(line.substr(gap));
    if (name.empty()) return ReplayError{line_number, "expected a read number and a key"};
    if (name.find_first_of(" \t") != std::string_view::npos) {
      return ReplayError{line_number, "expected a read number and one key, not " + quoted(line)};
    }
    const auto read = read_number(number_text);
    if (!read) return ReplayError{line_number, "bad read number " + quoted(number_text)};
    if (!entries.empty() && *read <= entries.back().read) {
      return ReplayError{line_number, "read " + std::to_string(*read) + " does not come after read " +
                                          std::to_string(entries.back().read)};
    }
    auto key = key_from_name(name);
    if (!key) return ReplayError{line_number, "unknown key " + quoted(name)};
    entries.push_back(ReplayEntry{*read, std::move(*key)});
  }
  if (!header_seen) return ReplayError{1, "not a replay: the file is empty"};
  return replay;
}

std::string replay_too_long_words() {
  // The shift below drops any part of a MiB, so a limit that is not a whole number of them would
  // be told too small.
  static_assert(kLongestReplay % (std::size_t{1} << 20) == 0, "the limit is told in whole MiB");
  return "it is larger than " + std::to_string(kLongestReplay >> 20) + " MiB, more than any game records";
}

}  // namespace tp
