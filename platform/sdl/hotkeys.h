#pragma once

#include <SDL_keyboard.h>

#include <optional>

#include "platform/sdl/window_settings.h"

namespace tp {

// The machine's own keys, all with Alt; the game never sees them.
enum class Hotkey { fullscreen, pause, mute, volume_up, volume_down, screenshot, palette };

namespace volume_steps {
constexpr int kStep = 10;
}  // namespace volume_steps

// Alt+Enter, Alt+P, Alt+M, Alt+Plus (Alt+= or the keypad's +), Alt+Minus
// (Alt+- or the keypad's -), Alt+S and Alt+C. Ctrl+Alt belongs to the desktop.
std::optional<Hotkey> hotkey_of(const SDL_Keysym& key);

// The volume a step up or down gives, within 0 to 100.
int stepped_volume(int volume, Hotkey step);

}  // namespace tp
