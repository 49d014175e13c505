#include <pthread.h>

#include "outputs/interrupt_cleanup.h"
#include "outputs/posix/ending_signals.h"

namespace tp {
namespace {

// The signals as they were before the outermost hold of this thread.
thread_local sigset_t before_holding;
thread_local int holds = 0;

}  // namespace

sigset_t ending_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal_number : kEndingSignals) sigaddset(&set, signal_number);
  return set;
}

InterruptsHeld::InterruptsHeld() {
  if (holds++ > 0) return;
  const sigset_t held = ending_signals();
  ::pthread_sigmask(SIG_BLOCK, &held, &before_holding);
}

InterruptsHeld::~InterruptsHeld() {
  if (--holds > 0) return;
  ::pthread_sigmask(SIG_SETMASK, &before_holding, nullptr);
}

}  // namespace tp
