#include "app/interrupt_cleanup.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

#include "app/exit_status.h"
#include "app/interrupt_ending.h"
#include "app/program_name.h"
#include "app/program_stderr.h"
#include "app/system_files.h"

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

// Longer than the words of any system's interrupt.
constexpr std::size_t kLongestWords = 64;

}  // namespace

// The line is put together by hand on the stack and written with one write.
int end_interrupted_run(std::string_view words, int status) {
  for (auto& path : pending_paths) {
    if (const char* p = path.load()) system_files::remove_file(p);
  }
  char line[kProgramName.size() + kLongestWords + 2 + kLongestNote + 1];
  std::size_t length = 0;
  const auto add = [&](std::string_view text) {
    for (const char c : text) line[length++] = c;
  };
  add(kProgramName);
  add(words.substr(0, kLongestWords));
  const std::size_t note = note_length.load(std::memory_order_acquire);
  if (note > 0) {
    add("; ");
    add(std::string_view(note_text, note));
  }
  add("\n");
  const std::ptrdiff_t written = system_files::write_some(program_stderr_fd(), line, length);
  static_cast<void>(written);  // nothing more can be done about stderr now
  return note > 0 ? exit_status::kOutputFailed : status;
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

}  // namespace tp
