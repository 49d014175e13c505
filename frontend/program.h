#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "maze/maze_catalogue.h"
#include "play/game_state.h"
#include "services/platform.h"
#include "services/services.h"

namespace tp {

// A game as it ended, before its rating: what was played and what it came
// to, for whoever owns the machine (the records). The game never looks at it.
struct GameEnd {
  char maze = 'A';  // the maze menu's letter in upper case: kMultiLevelKey for the multi-level game
  char level = 'A';  // the level menu's letter
  int score = 0;
  int band = 1;  // the rating band of the score
  std::uint64_t first_read = 0;  // the level menu's read
  std::uint64_t reads = 0;       // the reads made when the game was over
  TimePoint started{};           // when the level menu was shown
  TimePoint ended{};
};
using GameWatcher = std::function<void(const GameEnd&)>;

// The program from its start to the player's leaving. It ends by throwing
// MachineStop (the player declined to play again, or the run was stopped
// from outside); the game's state lives in `game`.
// Every game offers `mazes`: the ten, or a player's own, 1 to 10 of them.
[[noreturn]] void run_program(GameState& game, Services& services,
                              const std::vector<MazeDescription>& mazes = maze_catalogue(),
                              const GameWatcher& watcher = {});

// How the machine stopped the program: its exit status and why, in a few
// words.
struct ProgramStop {
  int exit_status = 0;
  std::string reason;
};

// One run of the program on a machine, the same on every machine (headless,
// window, page): the services and the game's state built on the machine, and
// the program run until the machine stops it. Whoever owns the machine hooks
// the keyboard (a replay, a recording) on services() before run().
class ProgramRun {
 public:
  explicit ProgramRun(Platform& platform) : services_(platform) {}
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  Services& services() { return services_; }
  const Services& services() const { return services_; }

  // Told of every game's end, before its rating.
  void watch_games(GameWatcher watcher) { watcher_ = std::move(watcher); }

  // Every game offers `mazes`: the ten, or a player's own.
  ProgramStop run(const std::vector<MazeDescription>& mazes = maze_catalogue());

 private:
  Services services_;
  GameState game_;
  GameWatcher watcher_;
};

}  // namespace tp
