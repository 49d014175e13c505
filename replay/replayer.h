#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "replay/replay_file.h"
#include "services/keyboard.h"

namespace tp {

// The keys a replay plays, in the order of their reads. A recording's list
// is one; the page keeps a long replay's keys outside the program, whose
// memory never gives back what it once took.
class ReplayKeys {
 public:
  virtual ~ReplayKeys() = default;
  virtual std::size_t size() const = 0;
  virtual ReplayEntry at(std::size_t i) const = 0;
};

class ListedReplayKeys : public ReplayKeys {
 public:
  explicit ListedReplayKeys(std::vector<ReplayEntry> entries) : entries_(std::move(entries)) {}
  std::size_t size() const override { return entries_.size(); }
  ReplayEntry at(std::size_t i) const override { return entries_[i]; }

 private:
  std::vector<ReplayEntry> entries_;
};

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
  explicit Replayer(std::vector<ReplayEntry> entries) : keys_(std::make_unique<ListedReplayKeys>(std::move(entries))) {}
  explicit Replayer(std::unique_ptr<ReplayKeys> keys) : keys_(std::move(keys)) {}

  std::optional<KeyString> supply(std::uint64_t read, ReadKind kind) override;
  void returned(std::uint64_t, ReadKind, const KeyString&) override {}
  bool takes_typed_keys() const override { return used_up(); }

  bool used_up() const { return next_ >= keys_->size(); }

 private:
  std::unique_ptr<ReplayKeys> keys_;
  std::size_t next_ = 0;
};

}  // namespace tp
