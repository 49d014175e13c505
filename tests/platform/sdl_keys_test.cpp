#include "platform/sdl/sdl_keys.h"

#include <gtest/gtest.h>

namespace tp {
namespace {

// Builds the event part the tests need. The scancode stays unknown unless a row sets it, so most
// rows show that the key code and modifiers are enough.
SDL_Keysym key(SDL_Keycode code, Uint16 mod = KMOD_NONE, SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN) {
  SDL_Keysym keysym{};
  keysym.sym = code;
  keysym.mod = mod;
  keysym.scancode = scancode;
  return keysym;
}

struct KeyCase {
  const char* name;
  SDL_Keysym keysym;
  // Empty when the key-down event must give the game nothing, either because the text event brings
  // the character or because the key has no meaning there.
  std::optional<KeyString> expected;
};

class KeyDown : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyDown, GivesThePcsKeyString) {
  const KeyDownMeaning meaning = meaning_of_key_down(GetParam().keysym);
  EXPECT_EQ(meaning.key, GetParam().expected);
  // Checked for each row, so a key with Alt held, such as Alt+F2, must not be taken for a hotkey
  // either.
  EXPECT_EQ(meaning.hotkey, std::nullopt);
}

// The function keys count up from a base for each modifier: plain F1 is 59, so F10 is 59 + 9 = 68;
// Ctrl+F10 is 103 and Alt+F2 is 105. Ctrl+Break appears once with its scancode and once without,
// so it has to be known by its key code alone.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyDown,
    ::testing::Values(
        KeyCase{"Up", key(SDLK_UP), extended_key(72)}, KeyCase{"Down", key(SDLK_DOWN), extended_key(80)},
        KeyCase{"Left", key(SDLK_LEFT), extended_key(75)}, KeyCase{"Right", key(SDLK_RIGHT), extended_key(77)},
        KeyCase{"ShiftedUp", key(SDLK_UP, KMOD_LSHIFT), extended_key(72)},
        KeyCase{"KeypadUp", key(SDLK_KP_8), extended_key(72)}, KeyCase{"KeypadDown", key(SDLK_KP_2), extended_key(80)},
        KeyCase{"KeypadLeft", key(SDLK_KP_4), extended_key(75)},
        KeyCase{"KeypadRight", key(SDLK_KP_6), extended_key(77)},
        // With Num Lock on the keypad types digits; they come as text.
        KeyCase{"KeypadDigit", key(SDLK_KP_8, KMOD_NUM), std::nullopt},
        KeyCase{"F1", key(SDLK_F1), extended_key(59)}, KeyCase{"F5", key(SDLK_F5), extended_key(63)},
        KeyCase{"F10", key(SDLK_F10), extended_key(68)}, KeyCase{"ShiftF1", key(SDLK_F1, KMOD_RSHIFT), extended_key(84)},
        KeyCase{"CtrlF10", key(SDLK_F10, KMOD_LCTRL), extended_key(103)},
        KeyCase{"AltF2", key(SDLK_F2, KMOD_LALT), extended_key(105)}, KeyCase{"F11", key(SDLK_F11), std::nullopt},
        KeyCase{"Home", key(SDLK_HOME), extended_key(71)}, KeyCase{"Delete", key(SDLK_DELETE), extended_key(83)},
        KeyCase{"Enter", key(SDLK_RETURN), KeyString(1, 13)},
        KeyCase{"KeypadEnter", key(SDLK_KP_ENTER), KeyString(1, 13)},
        KeyCase{"Escape", key(SDLK_ESCAPE), KeyString(1, 27)},
        KeyCase{"Backspace", key(SDLK_BACKSPACE), KeyString(1, 8)}, KeyCase{"Tab", key(SDLK_TAB), KeyString(1, 9)},
        KeyCase{"ShiftTab", key(SDLK_TAB, KMOD_LSHIFT), extended_key(15)},
        KeyCase{"CtrlBreak", key(SDLK_PAUSE, KMOD_LCTRL, SDL_SCANCODE_PAUSE), KeyString(1, kBreakCode)},
        KeyCase{"RightCtrlBreak", key(SDLK_PAUSE, KMOD_RCTRL), KeyString(1, kBreakCode)},
        KeyCase{"PauseAlone", key(SDLK_PAUSE, KMOD_NONE, SDL_SCANCODE_PAUSE), std::nullopt},
        KeyCase{"CtrlC", key(SDLK_c, KMOD_LCTRL), std::nullopt},
        // Typing keys are left to the text events, so they are not counted twice.
        KeyCase{"Letter", key(SDLK_y), std::nullopt}, KeyCase{"Blank", key(SDLK_SPACE), std::nullopt},
        KeyCase{"Shift", key(SDLK_LSHIFT), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The table above is registered as Keys/KeyDown, so this plain test can use the suite name KeyDown
// without mixing two fixture classes in one suite, which GoogleTest reports as a failure.
TEST(KeyDown, AltEnterSwitchesTheScreenAndReachesNoGame) {
  for (const SDL_Keycode enter : {SDLK_RETURN, SDLK_KP_ENTER}) {
    for (const Uint16 alt : {KMOD_LALT, KMOD_RALT}) {
      const KeyDownMeaning meaning = meaning_of_key_down(key(enter, alt));
      EXPECT_EQ(meaning.hotkey, Hotkey::fullscreen);
      EXPECT_EQ(meaning.key, std::nullopt);
    }
  }
}

// Case is kept as typed, since the text event already has Shift and Caps Lock worked in.
TEST(TypedText, GivesOneKeyStringPerCharacterAsTyped) {
  EXPECT_EQ(key_strings_of_text("Y"), std::vector<KeyString>{"Y"});
  EXPECT_EQ(key_strings_of_text("q"), std::vector<KeyString>{"q"});
  EXPECT_EQ(key_strings_of_text(" "), std::vector<KeyString>{" "});
  // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so the
  // commas in the list would split it into several macro arguments.
  EXPECT_EQ(key_strings_of_text("aZ9"), (std::vector<KeyString>{"a", "Z", "9"}));
  EXPECT_EQ(key_strings_of_text("~"), std::vector<KeyString>{"~"});
}

TEST(TypedText, LeavesOutWhatTheGamesKeyboardCannotType) {
  // Two bytes of UTF-8 make this one character. Both must be dropped together, or a stray byte
  // would reach the game as a key.
  EXPECT_TRUE(key_strings_of_text("\xC3\xA9").empty());  // e acute
  // The literal is split before the b because a hex escape takes in as many hex digits as follow,
  // and b is one of them.
  EXPECT_EQ(key_strings_of_text("a\xE2\x82\xAC" "b"), (std::vector<KeyString>{"a", "b"}));  // a, euro sign, b
  // Delete is a single byte like the letters, so a check for ASCII alone would let it through; the
  // tilde just below it is still accepted.
  EXPECT_TRUE(key_strings_of_text("\x7F").empty());
}

struct HotkeyCase {
  const char* name;
  SDL_Keysym keysym;
  std::optional<Hotkey> expected;
};

class Hotkeys : public ::testing::TestWithParam<HotkeyCase> {};

TEST_P(Hotkeys, AreTheMachinesAndNeverReachTheGame) {
  const HotkeyCase& c = GetParam();
  // Both functions are asked about the same key, so a hotkey added to one and not to the other
  // fails here.
  EXPECT_EQ(hotkey_of(c.keysym), c.expected);
  const KeyDownMeaning meaning = meaning_of_key_down(c.keysym);
  EXPECT_EQ(meaning.hotkey, c.expected);
  // Without a hotkey nothing is claimed about the key string, because the rows differ: plain Enter
  // still gives the game character 13, while plain P is left to the text event.
  if (c.expected) {
    EXPECT_EQ(meaning.key, std::nullopt);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Hotkeys,
    ::testing::Values(HotkeyCase{"AltEnter", key(SDLK_RETURN, KMOD_LALT), Hotkey::fullscreen},
                      HotkeyCase{"AltKeypadEnter", key(SDLK_KP_ENTER, KMOD_RALT), Hotkey::fullscreen},
                      HotkeyCase{"AltP", key(SDLK_p, KMOD_LALT), Hotkey::pause},
                      HotkeyCase{"AltShiftP", key(SDLK_p, KMOD_LALT | KMOD_LSHIFT), Hotkey::pause},
                      HotkeyCase{"AltM", key(SDLK_m, KMOD_RALT), Hotkey::mute},
                      HotkeyCase{"AltEquals", key(SDLK_EQUALS, KMOD_LALT), Hotkey::volume_up},
                      HotkeyCase{"AltShiftEqualsIsPlus", key(SDLK_EQUALS, KMOD_LALT | KMOD_LSHIFT), Hotkey::volume_up},
                      HotkeyCase{"AltPlus", key(SDLK_PLUS, KMOD_LALT), Hotkey::volume_up},
                      HotkeyCase{"AltKeypadPlus", key(SDLK_KP_PLUS, KMOD_LALT | KMOD_NUM), Hotkey::volume_up},
                      HotkeyCase{"AltMinus", key(SDLK_MINUS, KMOD_LALT), Hotkey::volume_down},
                      HotkeyCase{"AltKeypadMinus", key(SDLK_KP_MINUS, KMOD_LALT), Hotkey::volume_down},
                      HotkeyCase{"AltS", key(SDLK_s, KMOD_LALT), Hotkey::screenshot},
                      HotkeyCase{"AltC", key(SDLK_c, KMOD_LALT), Hotkey::palette},
                      // Without Alt these are the game's keys; with Ctrl+Alt the desktop's.
                      HotkeyCase{"P", key(SDLK_p, KMOD_NONE), std::nullopt},
                      HotkeyCase{"ShiftM", key(SDLK_m, KMOD_LSHIFT), std::nullopt},
                      HotkeyCase{"Enter", key(SDLK_RETURN, KMOD_NONE), std::nullopt},
                      HotkeyCase{"KeypadMinus", key(SDLK_KP_MINUS, KMOD_NONE), std::nullopt},
                      HotkeyCase{"CtrlAltP", key(SDLK_p, KMOD_LALT | KMOD_LCTRL), std::nullopt},
                      HotkeyCase{"CtrlS", key(SDLK_s, KMOD_LCTRL), std::nullopt},
                      HotkeyCase{"AltQ", key(SDLK_q, KMOD_LALT), std::nullopt},
                      HotkeyCase{"AltF1", key(SDLK_F1, KMOD_LALT), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct VolumeCase {
  int volume;
  Hotkey step;
  int expected;
};

// A step that would pass an end stops there: 95 + 10 gives 100 and 5 - 10 gives 0. A hotkey that
// is no volume step leaves the number as it was, so mute keeps 40.
TEST(Hotkeys, StepTheVolumeByTenWithinNoneToFull) {
  for (const VolumeCase& c : {VolumeCase{50, Hotkey::volume_up, 60}, VolumeCase{50, Hotkey::volume_down, 40},
                              VolumeCase{95, Hotkey::volume_up, 100}, VolumeCase{100, Hotkey::volume_up, 100},
                              VolumeCase{5, Hotkey::volume_down, 0}, VolumeCase{0, Hotkey::volume_down, 0},
                              VolumeCase{0, Hotkey::volume_up, 10}, VolumeCase{40, Hotkey::mute, 40}}) {
    // The starting volume is printed because a failure in the loop would not otherwise tell which
    // case it was.
    EXPECT_EQ(stepped_volume(c.volume, c.step), c.expected) << c.volume;
  }
}

}  // namespace
}  // namespace tp
