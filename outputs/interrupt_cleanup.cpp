#include "outputs/interrupt_cleanup.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace tp {
namespace {

// A run has at most a screenshot and a sound track pending; a few more
// places do no harm. Plain atomics, so the handler may read them.
std::array<std::atomic<const char*>, 8> pending_paths{};

// The note is written once, before its length is set, so the handler sees
// either none of it or all of it.
constexpr std::size_t kLongestNote = 1024;
char note_text[kLongestNote];
std::atomic<std::size_t> note_length{0};

}  // namespace

sigset_t ending_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal_number : kEndingSignals) sigaddset(&set, signal_number);
  return set;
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

void remove_pending_outputs() {
  for (auto& path : pending_paths) {
    if (const char* p = path.load()) ::unlink(p);
  }
}

std::string_view interrupt_note() {
  return std::string_view(note_text, note_length.load(std::memory_order_acquire));
}

InterruptsHeld::InterruptsHeld() {
  const sigset_t held = ending_signals();
  ::pthread_sigmask(SIG_BLOCK, &held, &before_);
}

InterruptsHeld::~InterruptsHeld() { ::pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

}  // namespace tp
