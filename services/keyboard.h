#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "services/clock.h"
#include "services/key_string.h"
#include "services/platform.h"

namespace tp {

// Every read of the keyboard that the game makes is numbered from 0: a poll
// is one read, and a key wait is one read however long it waits.
enum class ReadKind { poll, wait };

// Watches or supplies the game's reads: recording and replaying hook in here.
class KeyReadHook {
 public:
  virtual ~KeyReadHook() = default;
  // The key that read number `read` shall return, or nothing to read the
  // keyboard as usual.
  virtual std::optional<KeyString> supply(std::uint64_t read, ReadKind kind) = 0;
  // What the read returned, whoever supplied it.
  virtual void returned(std::uint64_t read, ReadKind kind, const KeyString& key) = 0;
  // Whether keys typed by a person reach the type-ahead buffer now.
  virtual bool takes_typed_keys() const { return true; }
};

// The keyboard with its type-ahead buffer: keys wait first in, first out, and
// a key typed into a full buffer is lost, as on the PC. `on_break` is what a
// Ctrl-Break does as the game reads it.
class Keyboard : public KeySink {
 public:
  static constexpr std::size_t kBufferSize = 15;

  Keyboard(Platform& platform, Clock& clock, std::function<void()> on_break)
      : platform_(platform), clock_(clock), on_break_(std::move(on_break)) {}

  // Never waits: the oldest waiting key, or an empty key string.
  KeyString read_key();
  // Polls until a key comes, sleeping between polls.
  KeyString wait_for_key();
  // Tells the machine what the game reads from now on.
  void will_read(const ReadMode& mode) { platform_.reading(mode); }

  void key_pressed(const KeyString& key) override;
  bool has_waiting_key() const override { return !buffer_.empty(); }
  void add_hook(KeyReadHook& hook) { hooks_.push_back(&hook); }

  std::uint64_t reads_made() const { return next_read_; }
  std::size_t keys_waiting() const { return buffer_.size(); }

 private:
  std::optional<KeyString> supplied(ReadKind kind);
  KeyString finish(ReadKind kind, KeyString key);

  Platform& platform_;
  Clock& clock_;
  std::function<void()> on_break_;
  std::deque<KeyString> buffer_;
  std::vector<KeyReadHook*> hooks_;
  std::uint64_t next_read_ = 0;
};

}  // namespace tp
