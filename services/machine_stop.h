#pragma once

#include <stdexcept>
#include <string>

namespace tp {

// Thrown from a wait when the run has to end from outside the game: the
// window was closed, a replay ran out or went out of step, the time limit
// of a headless run passed. The game's own end (the player declining to play
// again) comes this way too, so one process can run many games.
struct MachineStop : std::runtime_error {
  MachineStop(int exit_status_, const std::string& reason_)
      : std::runtime_error(reason_), exit_status(exit_status_) {}
  int exit_status;
};

namespace exit_status {
constexpr int kOk = 0;
constexpr int kNoDisplay = 1;
constexpr int kUsage = 2;
constexpr int kTimeLimit = 3;
constexpr int kReplayOutOfStep = 4;
}  // namespace exit_status

}  // namespace tp
