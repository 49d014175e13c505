// The player's own keys on the page, by the window's own rule
// (platform/ways/key_map.h): the page's Keys panel gives each action its
// keys, and every key typed reaches the game as the key it stands for at
// the read the game makes now, so it records as that key.
#include <emscripten/emscripten.h>

#include <optional>
#include <string>

#include "platform/web/web_key_map.h"
#include "platform/ways/key_map.h"

namespace tp {

KeyMap& web_key_map() {
  static KeyMap the_map;
  return the_map;
}

}  // namespace tp

extern "C" {

// The settings name of action `i` (from 0), "key_up", or null after the last.
EMSCRIPTEN_KEEPALIVE const char* tp_web_key_action(int i) {
  if (i < 0 || i >= static_cast<int>(tp::key_actions().size())) return nullptr;
  static std::string name;
  name = tp::key_actions().at(static_cast<std::size_t>(i)).setting;
  return name.c_str();
}

// Gives action `i` the keys `names` (blank-separated, as a replay names
// keys); the reason it cannot, in a few words, or null.
EMSCRIPTEN_KEEPALIVE const char* tp_web_give_keys(int i, const char* names) {
  static std::string refusal;
  if (i < 0 || i >= static_cast<int>(tp::key_actions().size())) return nullptr;
  const std::optional<std::string> wrong = tp::web_key_map().give(static_cast<std::size_t>(i), names);
  if (!wrong) return nullptr;
  refusal = *wrong;
  return refusal.c_str();
}
}
