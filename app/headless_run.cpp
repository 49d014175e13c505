#include "app/headless_run.h"

#include <cstdio>

#include "frontend/program.h"
#include "play/game_state.h"
#include "services/machine_stop.h"

namespace tp {

std::string HeadlessOutcome::summary() const {
  char time[32];
  std::snprintf(time, sizeof time, "%.3f", to_seconds(game_time));
  return "stopped: " + reason + "; reads " + std::to_string(reads) + "; game time " + time + " s";
}

HeadlessOutcome run_headless(const HeadlessSettings& settings, const PrepareMachine& prepare) {
  HeadlessPlatform platform(HeadlessPlatform::Options{settings.colour_graphics, settings.time_limit});
  Services services(platform);
  GameState game;
  if (prepare) prepare(platform, services);

  HeadlessOutcome outcome;
  try {
    run_program(game, services, settings.mazes.empty() ? maze_catalogue() : settings.mazes);
  } catch (const MachineStop& stop) {
    outcome.exit_status = stop.exit_status;
    outcome.reason = stop.what();
  }
  outcome.reads = services.keyboard.reads_made();
  outcome.game_time = platform.now();
  outcome.tones = platform.tones_sounded();
  const PictureView picture = platform.picture();
  outcome.width = picture.width;
  outcome.height = picture.height;
  outcome.pixels.assign(picture.pixels.begin(), picture.pixels.end());
  outcome.palette.assign(picture.palette.begin(), picture.palette.end());
  return outcome;
}

}  // namespace tp
