#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "replay/run_result.h"

namespace tp {

// How a replay's run on the headless machine ended.
enum class RunEnding {
  game_over,    // its keys played a game to its end, and nothing after it
  out_of_step,  // the game waited where the replay gave no key
  cut_short,    // the keys ended before the game did
  endless,      // the game went on past the time limit
};

// What a replay came to when it was run.
struct RunSeen {
  RunEnding ending = RunEnding::game_over;
  std::optional<RunResult> result;  // the last game's, once one ended
  std::string why;                  // the machine's words when it did not end well
};

// Whether the replay is what it claims, and if not, what it then is.
enum class Verdict {
  holds,      // the claim and the run agree
  unclaimed,  // it claims nothing, and runs to its end
  another_maze,
  another_level,
  another_score,
  another_rating,
  another_time,
  another_reads,
  out_of_step,
  cut_short,
  endless,
  refused,  // it cannot be run: unreadable, or of other mazes than it names
};

struct Verification {
  Verdict verdict = Verdict::holds;
  std::string words;  // "holds", "another score: 95, the claim says 100", ...
};

Verification check_claim(const std::optional<RunResult>& claim, const RunSeen& seen);
// The verdict as tools name it: "holds", "another score", "out of step", ...
std::string_view verdict_name(Verdict verdict);
// A replay that holds, or claims nothing and runs to its end.
inline bool verdict_passes(Verdict verdict) { return verdict == Verdict::holds || verdict == Verdict::unclaimed; }

}  // namespace tp
