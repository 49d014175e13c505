#pragma once

#include <functional>
#include <map>
#include <optional>

#include "services/keyboard.h"

namespace tp::testing {

// Gives the game chosen keys at chosen read numbers, and lets a test look at
// the machine after every read. Reads not listed go to the keyboard as usual.
class ScriptedReads : public KeyReadHook {
 public:
  explicit ScriptedReads(std::map<std::uint64_t, KeyString> keys = {}) : keys_(std::move(keys)) {}

  void set(std::uint64_t read, KeyString key) { keys_[read] = std::move(key); }
  void on_read(std::function<void(std::uint64_t, ReadKind, const KeyString&)> watch) { watch_ = std::move(watch); }

  std::optional<KeyString> supply(std::uint64_t read, ReadKind) override {
    const auto it = keys_.find(read);
    if (it == keys_.end()) return std::nullopt;
    return it->second;
  }
  void returned(std::uint64_t read, ReadKind kind, const KeyString& key) override {
    if (watch_) watch_(read, kind, key);
  }

 private:
  std::map<std::uint64_t, KeyString> keys_;
  std::function<void(std::uint64_t, ReadKind, const KeyString&)> watch_;
};

}  // namespace tp::testing
