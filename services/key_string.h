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

// The PC's scan codes of the extended keys, the one table every machine
// uses (the page reads it from the program).
namespace scan {
constexpr unsigned char kUp = 72;
constexpr unsigned char kDown = 80;
constexpr unsigned char kLeft = 75;
constexpr unsigned char kRight = 77;
constexpr unsigned char kF1 = 59;   // F1 to F10 run on from here, 59 to 68
constexpr unsigned char kF10 = 68;
constexpr unsigned char kShiftTab = 15;
constexpr unsigned char kHome = 71;
constexpr unsigned char kPageUp = 73;
constexpr unsigned char kEnd = 79;
constexpr unsigned char kPageDown = 81;
constexpr unsigned char kInsert = 82;
constexpr unsigned char kDelete = 83;
// F1-F10 with Shift, Ctrl or Alt run on from these, ten each.
constexpr unsigned char kShiftF1 = 84;
constexpr unsigned char kCtrlF1 = 94;
constexpr unsigned char kAltF1 = 104;
}  // namespace scan

// The characters of the keys that type nothing but are no extended keys.
namespace control_key {
constexpr char kEnter = 13;
constexpr char kEscape = 27;
constexpr char kBackspace = 8;
constexpr char kTab = 9;
}  // namespace control_key

// Ctrl-Break does not stop the game: it arrives as this one character.
constexpr char kBreakCode = 3;

}  // namespace tp
