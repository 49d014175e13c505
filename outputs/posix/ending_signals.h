#pragma once

#include <signal.h>

#include <array>

namespace tp {

// The signals that end the program at once: Ctrl-C (SIGINT), SIGTERM and a
// closed terminal (SIGHUP). The program's handler takes them; InterruptsHeld
// holds them back for a moment.
inline constexpr std::array kEndingSignals = {SIGINT, SIGTERM, SIGHUP};
sigset_t ending_signals();

}  // namespace tp
