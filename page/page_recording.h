#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "services/keyboard.h"

namespace tp {

// The recording of the game being played, kept in memory for the page to
// save: the same replay text the program writes with --record.
class PageRecording : public KeyReadHook {
 public:
  // `mazes` names the mazes of one's own the game is played with.
  explicit PageRecording(const std::vector<std::string>& mazes = {});

  std::optional<KeyString> supply(std::uint64_t, ReadKind) override { return std::nullopt; }
  void returned(std::uint64_t read, ReadKind kind, const KeyString& key) override;

  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace tp
