#include "app/headless_run.h"

#include <cstdio>

#include "frontend/program.h"

namespace tp {

std::string HeadlessOutcome::summary() const {
  char time[32];
  std::snprintf(time, sizeof time, "%.3f", to_seconds(game_time));
  return "stopped: " + reason + "; reads " + std::to_string(reads) + "; game time " + time + " s";
}

HeadlessOutcome run_headless(const HeadlessSettings& settings, const PrepareMachine& prepare) {
  HeadlessPlatform platform(HeadlessPlatform::Options{settings.colour_graphics, settings.time_limit});
  ProgramRun program(platform);
  program.watch_games(settings.watch_games);
  if (prepare) prepare(platform, program.services());

  const ProgramStop stop = program.run(settings.mazes.empty() ? maze_catalogue() : settings.mazes);
  HeadlessOutcome outcome;
  outcome.exit_status = stop.exit_status;
  outcome.reason = stop.reason;
  outcome.reads = program.services().keyboard.reads_made();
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
