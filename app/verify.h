#pragma once

#include <iosfwd>
#include <string>
#include <variant>
#include <vector>

#include "maze/maze_description.h"
#include "proof/proof.h"
#include "replay/replay_file.h"
#include "replay/run_check.h"

namespace tp {

// A replay file read whole, or the line that refuses it.
std::variant<ReplayText, std::string> load_replay(const std::string& path);

// --verify: every replay run on the headless machine, one line each on
// `out` (a JSON object with `json`); 0 when every one holds or claims
// nothing and runs to its end, 2 otherwise. A replay of mazes of one's own
// is run with those of `own_mazes` that it names by their hashes.
int verify_replays(const std::vector<std::string>& paths, const std::vector<MazeDescription>& own_mazes, bool json,
                   std::ostream& out);

}  // namespace tp
