#pragma once

#include <vector>

#include "replay/replay_file.h"
#include "services/keyboard.h"

namespace tp {

// Plays a recording back: each listed read returns its key, every read in
// between returns no key. While keys are left, typed keys are ignored; once
// the recording is used up the keyboard takes over.
//
// A key wait must be answered by the next listed read: if the game waits
// anywhere else it has gone its own way, and the run stops (exit status 4).
// A replayed Ctrl-Break silences the speaker as a typed one does: the
// keyboard sees to that as the game reads it.
class Replayer : public KeyReadHook {
 public:
  explicit Replayer(std::vector<ReplayEntry> entries) : entries_(std::move(entries)) {}

  std::optional<KeyString> supply(std::uint64_t read, ReadKind kind) override;
  void returned(std::uint64_t, ReadKind, const KeyString&) override {}
  bool takes_typed_keys() const override { return used_up(); }

  bool used_up() const { return next_ >= entries_.size(); }

 private:
  std::vector<ReplayEntry> entries_;
  std::size_t next_ = 0;
};

}  // namespace tp
