#pragma once

#include "play/game_state.h"
#include "services/services.h"

namespace tp {

// Waits for the next key, taking a typed-ahead one at once, and keeps it as
// the answer key.
inline const KeyString& wait_for_answer(GameState& game, Services& services) {
  game.answer_key = services.keyboard.wait_for_key();
  return game.answer_key;
}

// A page or a message that any key ends, cursor and function keys included.
inline void wait_for_any_key(GameState& game, Services& services) {
  services.keyboard.will_read(ReadMode{ReadMode::Kind::any_key, {}});
  wait_for_answer(game, services);
}

// The menus look only at the first character of the key.
inline char first_character(const KeyString& key) { return key.empty() ? '\0' : key.front(); }

// A yes/no question takes only the whole key strings "Y", "y", "N" and "n";
// every other key is read and forgotten. True for yes.
inline bool wait_for_yes_or_no(GameState& game, Services& services) {
  services.keyboard.will_read(ReadMode{ReadMode::Kind::yes_no, {}});
  for (;;) {
    const KeyString& key = wait_for_answer(game, services);
    if (key == "Y" || key == "y") return true;
    if (key == "N" || key == "n") return false;
  }
}

}  // namespace tp
