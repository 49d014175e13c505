#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frontend/program.h"
#include "maze/maze_description.h"
#include "platform/headless/headless_platform.h"
#include "services/services.h"

namespace tp {

struct HeadlessSettings {
  bool colour_graphics = true;
  Duration time_limit = std::chrono::hours(1);
  std::vector<MazeDescription> mazes;  // a player's own; none for the ten
  GameWatcher watch_games;             // told of every game's end
};

// How a run without a window ended, and what it left behind.
struct HeadlessOutcome {
  int exit_status = 0;
  std::string reason;  // why it stopped, in a few words
  std::uint64_t reads = 0;
  TimePoint game_time{};
  std::vector<Tone> tones;
  // The picture at the moment the run stopped.
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
  std::vector<Rgb> palette;

  PictureView picture() const { return PictureView{width, height, pixels, palette, 0}; }
  // "stopped: waiting for a key; reads 57; game time 12.345 s"
  std::string summary() const;
};

// Called once the machine is built and before the game starts: the place to
// hook the keyboard and to line up keys on the platform.
using PrepareMachine = std::function<void(HeadlessPlatform&, Services&)>;

// Runs the program on a fresh headless machine, as fast as it goes, until it
// stops: the program ended, the game waited for a key that nothing will
// give, the time limit passed, or a hook stopped it.
HeadlessOutcome run_headless(const HeadlessSettings& settings, const PrepareMachine& prepare = {});

}  // namespace tp
