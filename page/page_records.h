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
// the answer to the play-again question: the rating's tune is over by then,
// and the proof holds up none of its samples.
class PageRecords : public KeyReadHook {
 public:
  // `own_mazes` empty for the ten.
  explicit PageRecords(std::vector<MazeDescription> own_mazes) : own_mazes_(std::move(own_mazes)) {}

  std::optional<KeyString> supply(std::uint64_t, ReadKind) override { return std::nullopt; }
  void returned(std::uint64_t read, ReadKind kind, const KeyString& key) override;

  // Keeps the game for its proof, made once the question after it is answered.
  void game_over(const GameEnd& end) { pending_ = end; }

 private:
  std::vector<MazeDescription> own_mazes_;
  std::vector<ReplayEntry> keys_;
  std::optional<GameEnd> pending_;

  // Proves the game and keeps it when it beats the record kept.
  void keep_if_best(const GameEnd& end);
};

}  // namespace tp
