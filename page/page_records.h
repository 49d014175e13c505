#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "frontend/program.h"
#include "maze/maze_description.h"
#include "replay/replay_file.h"
#include "services/keyboard.h"

namespace tp {

// The page's records, kept in the browser's storage by page_records.js: at
// every game's end the game alone is proved on the headless machine, as the
// window does, and kept when it beats the record there. The proof waits for
// the game to wait for a key (the play-again question), so that the rating's
// tune is never held up by it.
class PageRecords : public KeyReadHook {
 public:
  // `own_mazes` empty for the ten.
  explicit PageRecords(std::vector<MazeDescription> own_mazes) : own_mazes_(std::move(own_mazes)) {}

  std::optional<KeyString> supply(std::uint64_t, ReadKind) override { return std::nullopt; }
  void returned(std::uint64_t read, ReadKind, const KeyString& key) override {
    if (!key.empty()) keys_.push_back(ReplayEntry{read, key});
  }

  // Keeps the game for its proof, which prove_pending_game() makes.
  void game_over(const GameEnd& end);

 private:
  std::vector<MazeDescription> own_mazes_;
  std::vector<ReplayEntry> keys_;
};

// Proves the game that ended last, if it is not proved yet, and keeps it
// when it is a new best.
void prove_pending_game();

}  // namespace tp
