#pragma once

// The steering player of tests/support, and the replay its keys make: the
// test replays are written by it, and the tests play the same way.

#include <fstream>
#include <string>
#include <vector>

#include "replay/replay_file.h"
#include "tests/support/steered_game.h"

namespace tp::tools {

using testing::MazePlan;
using testing::MazeStart;
using testing::play_steered;
using testing::shortest_way;
using testing::solve;
using testing::SteeredGame;
using testing::Steering;

inline std::vector<ReplayEntry> replay_entries(const std::vector<testing::GivenKey>& keys) {
  std::vector<ReplayEntry> entries;
  for (const testing::GivenKey& given : keys) entries.push_back({given.read, given.key});
  return entries;
}

// The replay file: its header, one comment line each, then the keys.
inline bool write_replay(const std::string& path, const std::vector<std::string>& comments,
                         const std::vector<testing::GivenKey>& keys) {
  std::ofstream file(path, std::ios::binary);
  file << kReplayHeader << '\n';
  for (const std::string& comment : comments) file << "# " << comment << '\n';
  for (const ReplayEntry& entry : replay_entries(keys)) file << replay_line(entry);
  file.close();
  return static_cast<bool>(file);
}

}  // namespace tp::tools
