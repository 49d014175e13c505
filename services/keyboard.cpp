#include "services/keyboard.h"

namespace tp {

void Keyboard::key_pressed(const KeyString& key) {
  if (key.empty()) return;
  for (const KeyReadHook* hook : hooks_) {
    if (!hook->takes_typed_keys()) return;
  }
  if (buffer_.size() < kBufferSize) buffer_.push_back(key);
}

std::optional<KeyString> Keyboard::supplied(ReadKind kind) {
  for (KeyReadHook* hook : hooks_) {
    if (auto key = hook->supply(next_read_, kind)) return key;
  }
  return std::nullopt;
}

KeyString Keyboard::finish(ReadKind kind, KeyString key) {
  const std::uint64_t read = next_read_++;
  // Ctrl-Break does not stop the game; it silences the speaker when the game
  // reads it, from the type-ahead or from a replay alike, so that a replay
  // cuts a tone just where the game cut it. A break lost to a full type-ahead
  // is never read and silences nothing.
  if (key.size() == 1 && key[0] == kBreakCode && on_break_) on_break_();
  for (KeyReadHook* hook : hooks_) hook->returned(read, kind, key);
  return key;
}

KeyString Keyboard::read_key() {
  if (auto key = supplied(ReadKind::poll)) return finish(ReadKind::poll, std::move(*key));
  KeyString key;
  if (!buffer_.empty()) {
    key = std::move(buffer_.front());
    buffer_.pop_front();
  }
  return finish(ReadKind::poll, std::move(key));
}

KeyString Keyboard::wait_for_key() {
  if (auto key = supplied(ReadKind::wait)) return finish(ReadKind::wait, std::move(*key));
  while (buffer_.empty()) {
    platform_.wait_for_key();
    clock_.waited_otherwise();
  }
  KeyString key = std::move(buffer_.front());
  buffer_.pop_front();
  return finish(ReadKind::wait, std::move(key));
}

}  // namespace tp
