/*
 * Turns SDL's two kinds of keyboard input into the key strings of a PC keyboard: key downs for
 * keys that type nothing, and text for the rest. The key-down path tries its cases in a fixed
 * order, and the first match decides. A typing key gives an empty meaning there, so it isn't
 * counted twice when its text arrives. Nothing is kept between calls.
 */
#include "platform/sdl/sdl_keys.h"

#include <SDL_keycode.h>

namespace tp {
namespace {

using namespace control_key;

std::optional<unsigned char> cursor_scan_code(SDL_Keycode code, bool keypad_as_cursor) {
  switch (code) {
    case SDLK_UP: return scan::kUp;
    case SDLK_DOWN: return scan::kDown;
    case SDLK_LEFT: return scan::kLeft;
    case SDLK_RIGHT: return scan::kRight;
    case SDLK_HOME: return scan::kHome;
    case SDLK_END: return scan::kEnd;
    case SDLK_PAGEUP: return scan::kPageUp;
    case SDLK_PAGEDOWN: return scan::kPageDown;
    case SDLK_INSERT: return scan::kInsert;
    case SDLK_DELETE: return scan::kDelete;
    default: break;
  }
  // With Num Lock on the keypad types digits, which come as text.
  if (!keypad_as_cursor) return std::nullopt;
  switch (code) {
    case SDLK_KP_8: return scan::kUp;
    case SDLK_KP_2: return scan::kDown;
    case SDLK_KP_4: return scan::kLeft;
    case SDLK_KP_6: return scan::kRight;
    case SDLK_KP_7: return scan::kHome;
    case SDLK_KP_1: return scan::kEnd;
    case SDLK_KP_9: return scan::kPageUp;
    case SDLK_KP_3: return scan::kPageDown;
    case SDLK_KP_0: return scan::kInsert;
    case SDLK_KP_PERIOD: return scan::kDelete;
    default: return std::nullopt;
  }
}

// The F1 to F10 key codes are consecutive, so one offset serves all four rows: Alt+F3 has offset 2
// and gives kAltF1 + 2. With several modifiers held, Alt wins over Ctrl, and Ctrl over Shift.
std::optional<KeyString> function_key(SDL_Keycode code, Uint16 mod) {
  if (code < SDLK_F1 || code > SDLK_F10) return std::nullopt;
  const auto offset = static_cast<unsigned char>(code - SDLK_F1);
  if (mod & KMOD_ALT) return extended_key(scan::kAltF1 + offset);
  if (mod & KMOD_CTRL) return extended_key(scan::kCtrlF1 + offset);
  if (mod & KMOD_SHIFT) return extended_key(scan::kShiftF1 + offset);
  return extended_key(scan::kF1 + offset);
}

}  // namespace

KeyDownMeaning meaning_of_key_down(const SDL_Keysym& key) {
  const SDL_Keycode code = key.sym;
  const Uint16 mod = key.mod;
  // Must come before the Enter test, or Alt+Enter would reach the game as a plain Enter.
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
    case SDLK_TAB: return {(mod & KMOD_SHIFT) ? extended_key(scan::kShiftTab) : KeyString(1, kTab)};
    default: break;
  }
  if (auto function = function_key(code, mod)) return {std::move(function)};
  // Shift, Ctrl and Alt don't alter a cursor key's code.
  if (auto scan_code = cursor_scan_code(code, !(mod & KMOD_NUM))) return {extended_key(*scan_code)};
  return {};
}

// Works byte by byte: "aé" is 0x61 0xC3 0xA9 in UTF-8 and gives the single key "a". Control codes
// and 127 are dropped too, so the result may be empty.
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
