#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "services/key_string.h"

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
constexpr std::string_view kReplayHeader = "trundlepaths replay 1";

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

struct ReplayError {
  int line = 0;  // counted from 1
  std::string what;
};

// The name of a key in a replay: up, down, left, right, f1 to f10, space,
// enter, esc, tab, backspace, break, a printable character itself, or
// hex:HH / hex:HHHH for any other one- or two-character key string.
// The key must not be empty.
std::string key_name(const KeyString& key);
std::optional<KeyString> key_from_name(std::string_view name);

std::variant<std::vector<ReplayEntry>, ReplayError> parse_replay(std::string_view text);
// One line of a replay, newline included.
std::string replay_line(const ReplayEntry& entry);

}  // namespace tp
