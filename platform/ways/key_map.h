#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/key_string.h"
#include "services/read_mode.h"

namespace tp {

// A game key a player may give other keys to, and where it counts: the
// directions and Q in play, Y and N at a question. Elsewhere (the pages and
// the menus) every key is itself, so that a letter given to a direction
// still picks its level or maze.
struct KeyAction {
  std::string_view setting;  // the settings line's name: "key_up"
  KeyString stands_for;      // the game's own key, as the game reads it
  ReadMode::Kind counts_in;
};

inline const std::array<KeyAction, 7>& key_actions() {
  static const std::array<KeyAction, 7> actions = {{
      {"key_up", extended_key(scan::kUp), ReadMode::Kind::play},
      {"key_down", extended_key(scan::kDown), ReadMode::Kind::play},
      {"key_left", extended_key(scan::kLeft), ReadMode::Kind::play},
      {"key_right", extended_key(scan::kRight), ReadMode::Kind::play},
      {"key_quit", "q", ReadMode::Kind::play},
      {"key_yes", "y", ReadMode::Kind::yes_no},
      {"key_no", "n", ReadMode::Kind::yes_no},
  }};
  return actions;
}

// The player's own keys, the one rule of the window and of the page: each
// action may have several, named as a replay names keys ("w", "space",
// "f1"), a letter in either case. A key typed is given to the game as the
// key it stands for, so a game played with them records and replays as one
// played with the game's own keys.
class KeyMap {
 public:
  // Gives the keys named in `names` (separated by blanks) to action number
  // `action` of key_actions(), in place of any given to it before; the
  // reason, in a few words, when a name is unknown or the key is another
  // action's, and then nothing changes.
  std::optional<std::string> give(std::size_t action, std::string_view names);
  const std::vector<KeyString>& keys_of(std::size_t action) const { return given_.at(action); }
  // The names as a settings line gives them, blank-separated.
  std::string names_of(std::size_t action) const;

  // The key the game reads for `typed` while it reads `kind`.
  KeyString given(const KeyString& typed, ReadMode::Kind kind) const;

  bool operator==(const KeyMap&) const = default;

 private:
  std::array<std::vector<KeyString>, 7> given_;
};

}  // namespace tp
