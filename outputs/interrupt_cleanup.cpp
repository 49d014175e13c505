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

// The watched recording: its note is written before the file is set, as
// the note above.
std::atomic<const SystemFile*> watched_file{nullptr};
std::atomic<const char*> watched_path{nullptr};
char gone_text[kLongestNote];
std::size_t gone_length = 0;

}  // namespace

void watch_on_interrupt(const SystemFile& file, const char* path, std::string_view gone_note) {
  watched_file.store(nullptr);
  gone_length = std::min(gone_note.size(), kLongestNote);
  std::memcpy(gone_text, gone_note.data(), gone_length);
  watched_path.store(path);
  watched_file.store(&file, std::memory_order_release);
}

void unwatch_on_interrupt(const SystemFile& file) {
  const SystemFile* expected = &file;
  watched_file.compare_exchange_strong(expected, nullptr);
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
    if (const char* p = path.load()) remove_file(p);
  }
}

std::string_view interrupt_note() {
  const std::size_t length = note_length.load(std::memory_order_acquire);
  if (length > 0) return std::string_view(note_text, length);
  const SystemFile* file = watched_file.load(std::memory_order_acquire);
  if (file != nullptr && file->is_open() && !file->still_named(watched_path.load())) {
    return std::string_view(gone_text, gone_length);
  }
  return {};
}

}  // namespace tp
