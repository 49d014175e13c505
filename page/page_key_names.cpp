// The page's on-screen keys carry the names a replay file writes; the game
// turns such a name into the key string it stands for, so that a touched
// key is exactly the key a keyboard would have typed.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "replay/replay_file.h"

extern "C" {

// Writes the key string named `name` into `out`: its length, or -1 for a
// name no key has (or one longer than `capacity`).
EMSCRIPTEN_KEEPALIVE int tp_web_key_from_name(const char* name, char* out, int capacity) {
  const std::optional<tp::KeyString> key = tp::key_from_name(name);
  if (!key || static_cast<int>(key->size()) > capacity) return -1;
  std::copy(key->begin(), key->end(), out);
  return static_cast<int>(key->size());
}
}
