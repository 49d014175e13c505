#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "services/key_string.h"

namespace tp {

// The name of a key, as a replay and the settings write it: up, down, left, right, f1 to f10, space,
// enter, esc, tab, backspace, break, a printable character itself, or
// hex:HH / hex:HHHH for any other one- or two-character key string.
// The key must not be empty.
std::string key_name(const KeyString& key);
std::optional<KeyString> key_from_name(std::string_view name);

}  // namespace tp
