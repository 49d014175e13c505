#include "app/interrupt_cleanup.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <string_view>

namespace tp {
namespace {

// A run has at most a screenshot and a sound track pending; a few more
// places do no harm. Plain atomics, so the handler may read them.
std::array<std::atomic<const char*>, 8> pending_paths{};

// Only async-signal-safe calls here: the line is written with write(2).
void tell(std::string_view line) {
  const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
  static_cast<void>(written);  // nothing more can be done about stderr now
}

extern "C" void interrupted(int signal_number) {
  for (auto& path : pending_paths) {
    if (const char* p = path.load()) ::unlink(p);
  }
  tell(signal_number == SIGINT ? "trundlepaths: interrupted (Ctrl-C)\n"
                               : "trundlepaths: terminated (SIGTERM)\n");
  ::_exit(128 + signal_number);
}

}  // namespace

void end_on_interrupt() {
  struct sigaction action {};
  action.sa_handler = interrupted;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
}

void remove_if_interrupted(const char* path) {
  for (auto& slot : pending_paths) {
    const char* empty = nullptr;
    if (slot.compare_exchange_strong(empty, path)) return;
  }
}

void forget_if_interrupted(const char* path) {
  for (auto& slot : pending_paths) {
    const char* expected = path;
    if (slot.compare_exchange_strong(expected, nullptr)) return;
  }
}

}  // namespace tp
