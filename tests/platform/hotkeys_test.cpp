/*
 * Feeds made-up SDL key events to the hotkey rules and checks which of them the machine keeps for
 * itself. Each case goes through hotkey_of and meaning_of_key_down, which must agree on the
 * hotkey. The volume hotkeys are then followed one step further, to the new volume they give.
 */
#include "platform/sdl/hotkeys.h"

#include <gtest/gtest.h>

#include "platform/sdl/sdl_keys.h"

namespace tp {
namespace {

// The other fields, such as the scancode, stay zero, so a case can be recognised only by its key
// code and modifiers.
SDL_Keysym key(SDL_Keycode code, Uint16 mod) {
  SDL_Keysym keysym{};
  keysym.sym = code;
  keysym.mod = mod;
  return keysym;
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores.
// An empty expected means the press is no hotkey.
struct HotkeyCase {
  const char* name;
  SDL_Keysym keysym;
  std::optional<Hotkey> expected;
};

class Hotkeys : public ::testing::TestWithParam<HotkeyCase> {};

TEST_P(Hotkeys, AreTheMachinesAndNeverReachTheGame) {
  const HotkeyCase& c = GetParam();
  EXPECT_EQ(hotkey_of(c.keysym), c.expected);
  const KeyDownMeaning meaning = meaning_of_key_down(c.keysym);
  EXPECT_EQ(meaning.hotkey, c.expected);
  // A hotkey must leave key empty, or the game would get the press as well. For other presses key
  // is not checked, since the table says only that they are no hotkeys.
  if (c.expected) {
    EXPECT_EQ(meaning.key, std::nullopt);
  }
}

// Either Alt key will do, and the Shift and Num Lock cases show that these do not spoil a hotkey:
// Alt+Shift+P still pauses. Ctrl held with Alt does, and Alt alone does not make a hotkey of Q or
// F1.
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

TEST(Hotkeys, StepTheVolumeByTenWithinNoneToFull) {
  // Steps are cut at the ends: 95 up gives 100 and not 105, 5 down gives 0 and not -5. Mute is not
  // a step, so 40 stays 40 and the volume is there to come back to.
  for (const VolumeCase& c : {VolumeCase{50, Hotkey::volume_up, 60}, VolumeCase{50, Hotkey::volume_down, 40},
                              VolumeCase{95, Hotkey::volume_up, 100}, VolumeCase{100, Hotkey::volume_up, 100},
                              VolumeCase{5, Hotkey::volume_down, 0}, VolumeCase{0, Hotkey::volume_down, 0},
                              VolumeCase{0, Hotkey::volume_up, 10}, VolumeCase{40, Hotkey::mute, 40}}) {
    EXPECT_EQ(stepped_volume(c.volume, c.step), c.expected) << c.volume;
  }
}

}  // namespace
}  // namespace tp
