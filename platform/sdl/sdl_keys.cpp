#include "platform/sdl/sdl_keys.h"

#include <SDL_keycode.h>

namespace tp {
namespace {

// The PC's scan codes of the extended keys that type nothing.
namespace pc_scan {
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
}  // namespace pc_scan

constexpr char kEnter = 13;
constexpr char kEscape = 27;
constexpr char kBackspace = 8;
constexpr char kTab = 9;

std::optional<unsigned char> cursor_scan_code(SDL_Keycode code, bool keypad_as_cursor) {
  switch (code) {
    case SDLK_UP: return scan::kUp;
    case SDLK_DOWN: return scan::kDown;
    case SDLK_LEFT: return scan::kLeft;
    case SDLK_RIGHT: return scan::kRight;
    case SDLK_HOME: return pc_scan::kHome;
    case SDLK_END: return pc_scan::kEnd;
    case SDLK_PAGEUP: return pc_scan::kPageUp;
    case SDLK_PAGEDOWN: return pc_scan::kPageDown;
    case SDLK_INSERT: return pc_scan::kInsert;
    case SDLK_DELETE: return pc_scan::kDelete;
    default: break;
  }
  // With Num Lock on the keypad types digits, which come as text.
  if (!keypad_as_cursor) return std::nullopt;
  switch (code) {
    case SDLK_KP_8: return scan::kUp;
    case SDLK_KP_2: return scan::kDown;
    case SDLK_KP_4: return scan::kLeft;
    case SDLK_KP_6: return scan::kRight;
    case SDLK_KP_7: return pc_scan::kHome;
    case SDLK_KP_1: return pc_scan::kEnd;
    case SDLK_KP_9: return pc_scan::kPageUp;
    case SDLK_KP_3: return pc_scan::kPageDown;
    case SDLK_KP_0: return pc_scan::kInsert;
    case SDLK_KP_PERIOD: return pc_scan::kDelete;
    default: return std::nullopt;
  }
}

std::optional<KeyString> function_key(SDL_Keycode code, Uint16 mod) {
  if (code < SDLK_F1 || code > SDLK_F10) return std::nullopt;
  const auto offset = static_cast<unsigned char>(code - SDLK_F1);
  if (mod & KMOD_ALT) return extended_key(pc_scan::kAltF1 + offset);
  if (mod & KMOD_CTRL) return extended_key(pc_scan::kCtrlF1 + offset);
  if (mod & KMOD_SHIFT) return extended_key(pc_scan::kShiftF1 + offset);
  return extended_key(scan::kF1 + offset);
}

}  // namespace

KeyDownMeaning meaning_of_key_down(const SDL_Keysym& key) {
  const SDL_Keycode code = key.sym;
  const Uint16 mod = key.mod;
  if (auto hotkey = hotkey_of(key)) return {std::nullopt, hotkey};
  if (code == SDLK_RETURN || code == SDLK_KP_ENTER || code == SDLK_RETURN2) return {KeyString(1, kEnter)};
  // Only Ctrl with Pause/Break is the break key; Ctrl+C types nothing here.
  if (code == SDLK_PAUSE || key.scancode == SDL_SCANCODE_PAUSE) {
    if (mod & KMOD_CTRL) return {KeyString(1, kBreakCode)};
    return {};
  }
  switch (code) {
    case SDLK_ESCAPE: return {KeyString(1, kEscape)};
    case SDLK_BACKSPACE: return {KeyString(1, kBackspace)};
    case SDLK_TAB: return {(mod & KMOD_SHIFT) ? extended_key(pc_scan::kShiftTab) : KeyString(1, kTab)};
    default: break;
  }
  if (auto function = function_key(code, mod)) return {std::move(function)};
  if (auto scan_code = cursor_scan_code(code, !(mod & KMOD_NUM))) return {extended_key(*scan_code)};
  return {};
}

std::vector<KeyString> key_strings_of_text(std::string_view utf8) {
  std::vector<KeyString> keys;
  for (const char c : utf8) {
    const auto code = static_cast<unsigned char>(c);
    // Bytes of 128 and up belong to characters beyond ASCII.
    if (code >= 32 && code < 127) keys.emplace_back(1, c);
  }
  return keys;
}

}  // namespace tp
