#include "platform/ways/key_map.h"

#include "services/key_names.h"
#include "services/quoted_text.h"

namespace tp {
namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A letter given is both its cases, as the game's own letters are.
bool same_key(const KeyString& a, const KeyString& b) {
  if (a.size() == 1 && b.size() == 1) return lower(a[0]) == lower(b[0]);
  return a == b;
}

std::vector<std::string_view> words_of(std::string_view text) {
  std::vector<std::string_view> words;
  while (!text.empty()) {
    const std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos) break;
    text.remove_prefix(begin);
    const std::size_t end = text.find_first_of(" \t");
    words.push_back(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end);
  }
  return words;
}

}  // namespace

std::optional<std::string> KeyMap::give(std::size_t action, std::string_view names) {
  std::vector<KeyString> keys;
  for (const std::string_view name : words_of(names)) {
    const std::optional<KeyString> key = key_from_name(name);
    if (!key) return "no key is named " + quoted(name);
    for (std::size_t other = 0; other < key_actions().size(); ++other) {
      if (other == action) continue;
      bool taken = same_key(key_actions()[other].stands_for, *key);
      for (const KeyString& given : given_.at(other)) taken = taken || same_key(given, *key);
      if (taken) return quoted(name) + " is " + std::string(key_actions()[other].setting) + "'s already";
    }
    keys.push_back(*key);
  }
  given_.at(action) = std::move(keys);
  return std::nullopt;
}

std::string KeyMap::names_of(std::size_t action) const {
  std::string names;
  for (const KeyString& key : given_.at(action)) names += (names.empty() ? "" : " ") + key_name(key);
  return names;
}

KeyString KeyMap::given(const KeyString& typed, ReadMode::Kind kind) const {
  for (std::size_t action = 0; action < key_actions().size(); ++action) {
    if (key_actions()[action].counts_in != kind) continue;
    for (const KeyString& key : given_.at(action)) {
      if (same_key(key, typed)) return key_actions()[action].stands_for;
    }
  }
  return typed;
}

}  // namespace tp
