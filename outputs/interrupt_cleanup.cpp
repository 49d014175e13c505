#include "outputs/interrupt_cleanup.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

#include "outputs/system_files.h"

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
    if (const char* p = path.load()) remove_file(p);
  }
}

std::string_view interrupt_note() {
  return std::string_view(note_text, note_length.load(std::memory_order_acquire));
}

}  // namespace tp
