#pragma once

#include <SDL_keyboard.h>

#include <optional>
#include <string_view>
#include <vector>

#include "platform/sdl/hotkeys.h"
#include "services/key_string.h"

namespace tp {

// What a key-down event means to the machine.
struct KeyDownMeaning {
  // The key string the PC's keyboard would give, if any.
  std::optional<KeyString> key;
  // One of the machine's own keys, such as Alt+Enter; the game never sees it.
  std::optional<Hotkey> hotkey = std::nullopt;
};

// Typing keys arrive as text (so Shift and the keyboard layout are as typed);
// the keys that type nothing — cursor keys, function keys, Enter, Esc,
// Backspace, Tab and Ctrl-Break — arrive as key downs. Repeats count as
// presses, as the PC's typematic repeat does.
KeyDownMeaning meaning_of_key_down(const SDL_Keysym& key);

// One key string per typed character. Only the printable ASCII characters
// are on the game's keyboard; anything else typed is left out.
std::vector<KeyString> key_strings_of_text(std::string_view utf8);

}  // namespace tp
