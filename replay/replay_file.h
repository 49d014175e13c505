#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "replay/run_result.h"
#include "services/key_names.h"
#include "services/key_string.h"
#include "services/line_error.h"

namespace tp {

// A recording of a game: the keys that the game's reads returned, each with
// the number of its read. Every other read returned no key.
//
//   trundlepaths replay 1
//   # comment
//   0 y
//   57 up
//
// Blank lines and lines starting with '#' are ignored. Every key line ends
// with a new line: a last one without it was cut short and is refused.
//
// A game played with mazes of one's own names them by their content, in the
// order the game offered them, on a line before the keys:
//
//   mazes 0123456789abcdef fedcba9876543210
//
// A replay may end with the result its game claims, after the last key
// (replay/run_result.h); it is no key, and a replay without it is as good.
constexpr std::string_view kReplayHeader = "trundlepaths replay 1";
constexpr std::string_view kReplayMazesWord = "mazes";

// The largest replay read. The game reads the keyboard at most once a step
// of play (22 ms at the fastest level), about 46 reads a second, and each
// read gives one key at most; a key line is under 20 bytes even after a day
// of play ("3974400 backspace"). A key at every read fills this after five
// hours, a player's few keys a second after days: a larger file is no game's.
inline constexpr std::size_t kLongestReplay = std::size_t{16} << 20;
// Why a file longer than that is refused, wherever it comes from.
std::string replay_too_long_words();

struct ReplayEntry {
  std::uint64_t read = 0;
  KeyString key;
  friend bool operator==(const ReplayEntry&, const ReplayEntry&) = default;
};

// What is wrong with a replay, on which line (counted from 1).
using ReplayError = LineError;


// A replay's keys, and the mazes it was played with: none for the ten.
inline constexpr std::size_t kMazeHashLength = 16;
inline constexpr std::size_t kMostReplayMazes = 10;
struct ReplayText {
  std::vector<std::string> mazes;
  int mazes_line = 0;  // where they are named
  std::vector<ReplayEntry> entries;
  std::optional<RunResult> result;  // what the replay claims, when it does
  int result_line = 0;
};
std::variant<ReplayText, ReplayError> read_replay(std::string_view text);
// The keys of a replay of the ten mazes; one made with mazes of one's own
// is refused, as a player of the ten alone cannot play it.
std::variant<std::vector<ReplayEntry>, ReplayError> parse_replay(std::string_view text);
// How the mazes a replay was played with differ from the mazes a game
// offers, both named as a recording names them (none for the ten): a
// replay plays only on the mazes it was played with.
struct MazesMismatch {
  enum class Kind {
    own_mazes_missing,  // the replay has mazes of one's own, the game the ten
    ten_mazes_wanted,   // the replay has the ten, the game mazes of one's own
    other_count,        // both have mazes of one's own, not as many
    other_maze,         // as many, but `maze` (from 0) is the first that differs
  };
  Kind kind;
  std::size_t maze = 0;
};
std::optional<MazesMismatch> mazes_mismatch(const std::vector<std::string>& replay_mazes,
                                            const std::vector<std::string>& game_mazes);

// The first line, and the mazes line when there are mazes of one's own.
std::string replay_header_text(const std::vector<std::string>& mazes = {});
// One line of a replay, newline included.
std::string replay_line(const ReplayEntry& entry);
// A whole replay: its first line, its mazes, its keys and its result.
std::string replay_text(const ReplayText& replay);

}  // namespace tp
