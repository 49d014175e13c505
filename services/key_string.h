#pragma once

#include <string>
#include <string_view>

namespace tp {

// What read_key hands the game: empty (no key), one character for an ordinary
// key, or code 0 followed by the scan code for a cursor or function key.
using KeyString = std::string;

inline KeyString extended_key(unsigned char scan_code) {
  return KeyString{'\0', static_cast<char>(scan_code)};
}

namespace scan {
constexpr unsigned char kUp = 72;
constexpr unsigned char kDown = 80;
constexpr unsigned char kLeft = 75;
constexpr unsigned char kRight = 77;
constexpr unsigned char kF1 = 59;   // F1 to F10 run on from here, 59 to 68
constexpr unsigned char kF10 = 68;
}  // namespace scan

// Ctrl-Break does not stop the game: it arrives as this one character.
constexpr char kBreakCode = 3;

}  // namespace tp
