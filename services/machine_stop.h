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

// The program's exit statuses, every one of them: a stopped machine's and
// the program's own. Ctrl-C, SIGTERM and SIGHUP end it with 128 + the signal.
namespace exit_status {
constexpr int kOk = 0;
// No window could be opened: no display, or SDL refused.
constexpr int kNoDisplay = 1;
// The command line or one of the files it names cannot be used.
constexpr int kUsage = 2;
constexpr int kTimeLimit = 3;
constexpr int kReplayOutOfStep = 4;
// An output could not be written, or the recording is incomplete.
constexpr int kOutputFailed = 5;
// The display ended the window: it went away, or destroyed the window, or
// refused it a request.
constexpr int kDisplayLost = 6;
// The program's own output (the help, the version, the headless summary,
// its lines on stderr) could not be written whole: a full disk, a pipe whose
// reader has gone.
constexpr int kOwnOutputFailed = 7;
constexpr int kInternalError = 70;
}  // namespace exit_status

}  // namespace tp
