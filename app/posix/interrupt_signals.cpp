#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <string_view>

#include "app/interrupt_cleanup.h"
#include "app/interrupt_ending.h"

namespace tp {
namespace {

constexpr std::array kEndingSignals = {SIGINT, SIGTERM, SIGHUP};

std::string_view words_for(int signal_number) {
  switch (signal_number) {
    case SIGINT:
      return "interrupted (Ctrl-C)";
    case SIGHUP:
      return "hung up (SIGHUP)";
    default:
      return "terminated (SIGTERM)";
  }
}

sigset_t ending_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal_number : kEndingSignals) sigaddset(&set, signal_number);
  return set;
}

// Only async-signal-safe calls here.
extern "C" void interrupted(int signal_number) {
  // A closed terminal's pipe must not end the program before its status.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, nullptr);
  ::_exit(end_interrupted_run(words_for(signal_number), 128 + signal_number));
}

// The mask from before the hold, per thread; holds are not nested.
thread_local sigset_t before_hold;

}  // namespace

void end_on_interrupt() {
  struct sigaction action {};
  action.sa_handler = interrupted;
  // A second signal waits for the first one's line and end.
  action.sa_mask = ending_signals();
  for (int signal_number : kEndingSignals) ::sigaction(signal_number, &action, nullptr);
}

InterruptsHeld::InterruptsHeld() {
  const sigset_t held = ending_signals();
  ::pthread_sigmask(SIG_BLOCK, &held, &before_hold);
}

InterruptsHeld::~InterruptsHeld() { ::pthread_sigmask(SIG_SETMASK, &before_hold, nullptr); }

}  // namespace tp
