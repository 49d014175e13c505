#include "platform/sdl/sdl_pads.h"

#include <SDL.h>

namespace tp {
namespace {

std::optional<PadButton> pad_button_of(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::a;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::b;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::back;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::start;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::right;
    default: return std::nullopt;
  }
}

double throw_of(Sint16 axis) { return axis < 0 ? axis / 32768.0 : axis / 32767.0; }

}  // namespace

SdlPads::SdlPads() { up_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0; }

SdlPads::~SdlPads() {
  for (const auto& [instance, controller] : open_) SDL_GameControllerClose(controller);
  if (up_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlPads::open(int device_index) {
  SDL_GameController* controller = SDL_GameControllerOpen(device_index);
  if (!controller) return;
  const int instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  // SDL tells of a pad there at the start as it comes up, and again when
  // it is opened: one opening is enough.
  if (!open_.emplace(instance, controller).second) SDL_GameControllerClose(controller);
  missing_ = false;
}

void SdlPads::close(int instance) {
  const auto found = open_.find(instance);
  if (found == open_.end()) return;
  SDL_GameControllerClose(found->second);
  open_.erase(found);
  rule_.let_go();
  if (rule_.in_play()) missing_ = true;
}

std::optional<PadDoes> SdlPads::take(const SDL_Event& event, TimePoint real) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      open(event.cdevice.which);
      return PadDoes{};
    case SDL_CONTROLLERDEVICEREMOVED:
      close(event.cdevice.which);
      return PadDoes{};
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      if (!open_.contains(event.cbutton.which)) return PadDoes{};
      const std::optional<PadButton> button = pad_button_of(event.cbutton.button);
      if (!button) return PadDoes{};
      return rule_.button(*button, event.type == SDL_CONTROLLERBUTTONDOWN, real);
    }
    case SDL_CONTROLLERAXISMOTION: {
      const auto found = open_.find(event.caxis.which);
      if (found == open_.end()) return PadDoes{};
      if (event.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && event.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) return PadDoes{};
      SDL_GameController* pad = found->second;
      return rule_.stick(throw_of(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX)),
                         throw_of(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY)), real);
    }
    default:
      return std::nullopt;
  }
}

}  // namespace tp
