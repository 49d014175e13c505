#include "app/run_window.h"

#include "frontend/program.h"
#include "platform/sdl/sdl_platform.h"
#include "play/game_state.h"
#include "services/machine_stop.h"

namespace tp {

WindowEnd run_window(const Options& options, const std::function<void(Services&)>& prepare) {
  SdlPlatform::Options window;
  window.fullscreen = options.fullscreen;
  window.integer_scale = options.integer_scale;
  window.volume = options.volume.value_or(SdlPlatform::kDefaultVolume);
  window.mute = options.mute;
  window.monochrome = options.monochrome;
  window.present = options.present;

  std::unique_ptr<SdlPlatform> platform;
  try {
    platform = std::make_unique<SdlPlatform>(window);
  } catch (const SdlUnavailable& unavailable) {
    return WindowEnd{unavailable.exit_status, unavailable.what(), false};
  }
  Services services(*platform);
  GameState game;
  if (prepare) prepare(services);
  try {
    run_program(game, services);
  } catch (const MachineStop& stop) {
    return WindowEnd{stop.exit_status, stop.what(), true};
  }
}

}  // namespace tp
