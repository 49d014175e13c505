#include "platform/sdl/hotkeys.h"

#include <SDL_keycode.h>

#include <algorithm>

namespace tp {

std::optional<Hotkey> hotkey_of(const SDL_Keysym& key) {
  if (!(key.mod & KMOD_ALT) || (key.mod & KMOD_CTRL)) return std::nullopt;
  switch (key.sym) {
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER: return Hotkey::fullscreen;
    case SDLK_p: return Hotkey::pause;
    case SDLK_m: return Hotkey::mute;
    case SDLK_EQUALS:
    case SDLK_PLUS:
    case SDLK_KP_PLUS: return Hotkey::volume_up;
    case SDLK_MINUS:
    case SDLK_KP_MINUS: return Hotkey::volume_down;
    case SDLK_s: return Hotkey::screenshot;
    case SDLK_c: return Hotkey::palette;
    default: return std::nullopt;
  }
}

int stepped_volume(int volume, Hotkey step) {
  const int change = step == Hotkey::volume_up     ? volume_steps::kStep
                     : step == Hotkey::volume_down ? -volume_steps::kStep
                                                   : 0;
  return volume_scale::within(volume + change);
}

}  // namespace tp
