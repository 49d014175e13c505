#pragma once

namespace tp::exit_status {

// Exit statuses of the program beyond those of a stopped machine.
constexpr int kOutputFailed = 5;
// The display ended the window: it went away, or destroyed the window, or
// refused it a request.
constexpr int kDisplayLost = 6;
// The program's own output (the help, the version, the headless summary,
// its lines on stderr) could not be written whole: a full disk, a pipe whose
// reader has gone.
constexpr int kOwnOutputFailed = 7;
constexpr int kInternalError = 70;

}  // namespace tp::exit_status
