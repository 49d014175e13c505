#include "app/interrupt_cleanup.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

#include "app/exit_status.h"
#include "app/program_name.h"
#include "app/program_stderr.h"

namespace tp {
namespace {

constexpr std::array kEndingSignals = {SIGINT, SIGTERM, SIGHUP};

// A run has at most a screenshot and a sound track pending; a few more
// places do no harm. Plain atomics, so the handler may read them.
std::array<std::atomic<const char*>, 8> pending_paths{};

// The note is written once, before its length is set, so the handler sees
// either none of it or all of it.
constexpr std::size_t kLongestNote = 1024;
char note_text[kLongestNote];
std::atomic<std::size_t> note_length{0};

constexpr std::string_view kLongestWords = "terminated (SIGTERM)";

std::string_view words_for(int signal_number) {
  switch (signal_number) {
    case SIGINT:
      return "interrupted (Ctrl-C)";
    case SIGHUP:
      return "hung up (SIGHUP)";
    default:
      return kLongestWords;
  }
}

sigset_t ending_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal_number : kEndingSignals) sigaddset(&set, signal_number);
  return set;
}

// Only async-signal-safe calls here: the line is put together by hand on the
// stack and written with one write(2).
extern "C" void interrupted(int signal_number) {
  for (auto& path : pending_paths) {
    if (const char* p = path.load()) ::unlink(p);
  }
  // A closed terminal's pipe must not end the program before its status.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, nullptr);

  char line[kProgramName.size() + kLongestWords.size() + 2 + kLongestNote + 1];
  std::size_t length = 0;
  const auto add = [&](std::string_view text) {
    for (const char c : text) line[length++] = c;
  };
  add(kProgramName);
  add(words_for(signal_number));
  const std::size_t note = note_length.load(std::memory_order_acquire);
  if (note > 0) {
    add("; ");
    add(std::string_view(note_text, note));
  }
  add("\n");
  const ssize_t written = ::write(program_stderr_fd(), line, length);
  static_cast<void>(written);  // nothing more can be done about stderr now
  ::_exit(note > 0 ? exit_status::kOutputFailed : 128 + signal_number);
}

}  // namespace

void end_on_interrupt() {
  struct sigaction action {};
  action.sa_handler = interrupted;
  // A second signal waits for the first one's line and end.
  action.sa_mask = ending_signals();
  for (int signal_number : kEndingSignals) ::sigaction(signal_number, &action, nullptr);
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

void tell_on_interrupt(std::string_view note) {
  if (note.empty() || note_length.load() > 0) return;
  const std::size_t length = std::min(note.size(), kLongestNote);
  std::memcpy(note_text, note.data(), length);
  note_length.store(length, std::memory_order_release);
}

InterruptsHeld::InterruptsHeld() {
  const sigset_t held = ending_signals();
  ::pthread_sigmask(SIG_BLOCK, &held, &before_);
}

InterruptsHeld::~InterruptsHeld() { ::pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

}  // namespace tp
