#include "services/key_names.h"

#include <array>
#include <charconv>
#include <vector>

namespace tp {
namespace {

struct NamedKey {
  std::string_view name;
  KeyString key;
};

const std::vector<NamedKey>& named_keys() {
  static const std::vector<NamedKey> keys = [] {
    std::vector<NamedKey> list = {
        {"up", extended_key(scan::kUp)},       {"down", extended_key(scan::kDown)},
        {"left", extended_key(scan::kLeft)},   {"right", extended_key(scan::kRight)},
        {"space", " "},                        {"enter", "\r"},
        {"esc", "\x1b"},                       {"tab", "\t"},
        {"backspace", "\b"},                   {"break", KeyString(1, kBreakCode)},
    };
    static const std::array<std::string_view, 10> function_keys = {"f1", "f2", "f3", "f4", "f5",
                                                                   "f6", "f7", "f8", "f9", "f10"};
    for (unsigned char k = 0; k < function_keys.size(); ++k) {
      list.push_back({function_keys[k], extended_key(static_cast<unsigned char>(scan::kF1 + k))});
    }
    return list;
  }();
  return keys;
}

bool printable(char c) { return c > ' ' && c < 0x7f; }

std::string hex_name(const KeyString& key) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string name = "hex:";
  for (char c : key) {
    const auto byte = static_cast<unsigned char>(c);
    name += kDigits[byte >> 4];
    name += kDigits[byte & 0xf];
  }
  return name;
}

std::optional<KeyString> from_hex(std::string_view digits) {
  if (digits.size() != 2 && digits.size() != 4) return std::nullopt;
  KeyString key;
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    unsigned byte = 0;
    const char* first = digits.data() + i;
    const auto [end, error] = std::from_chars(first, first + 2, byte, 16);
    if (error != std::errc{} || end != first + 2) return std::nullopt;
    key += static_cast<char>(byte);
  }
  return key;
}

}  // namespace

std::string key_name(const KeyString& key) {
  for (const NamedKey& named : named_keys()) {
    if (named.key == key) return std::string(named.name);
  }
  if (key.size() == 1 && printable(key[0])) return key;
  return hex_name(key);
}

std::optional<KeyString> key_from_name(std::string_view name) {
  for (const NamedKey& named : named_keys()) {
    if (named.name == name) return named.key;
  }
  if (name.size() == 1 && printable(name[0])) return KeyString(name);
  if (name.starts_with("hex:")) return from_hex(name.substr(4));
  return std::nullopt;
}

}  // namespace tp
