#include "replay/run_check.h"

#include <array>
#include <utility>

namespace tp {
namespace {

constexpr std::array<std::pair<Verdict, std::string_view>, 12> kVerdictNames = {{
    {Verdict::holds, "holds"},
    {Verdict::unclaimed, "claims nothing"},
    {Verdict::another_maze, "another maze"},
    {Verdict::another_level, "another level"},
    {Verdict::another_score, "another score"},
    {Verdict::another_rating, "another rating"},
    {Verdict::another_time, "another game time"},
    {Verdict::another_reads, "another read count"},
    {Verdict::out_of_step, "out of step"},
    {Verdict::cut_short, "cut short"},
    {Verdict::endless, "no end"},
    {Verdict::refused, "refused"},
}};

Verification told(Verdict verdict, const std::string& run, const std::string& claim) {
  return {verdict, std::string(verdict_name(verdict)) + ": " + run + ", the claim says " + claim};
}

}  // namespace

std::string_view verdict_name(Verdict verdict) {
  for (const auto& [which, name] : kVerdictNames) {
    if (which == verdict) return name;
  }
  return "?";
}

Verification check_claim(const std::optional<RunResult>& claim, const RunSeen& seen) {
  switch (seen.ending) {
    case RunEnding::out_of_step: return {Verdict::out_of_step, "out of step: " + seen.why};
    case RunEnding::cut_short: return {Verdict::cut_short, "cut short: " + seen.why};
    case RunEnding::endless: return {Verdict::endless, "no end: " + seen.why};
    case RunEnding::game_over: break;
  }
  if (!claim) return {Verdict::unclaimed, "claims nothing"};
  if (!seen.result) return {Verdict::cut_short, "cut short: no game ended"};
  const RunResult& run = *seen.result;
  // The first difference tells what the run is: the maze and level it was
  // played at come before what it scored there.
  if (run.maze != claim->maze) return told(Verdict::another_maze, std::string(1, run.maze), std::string(1, claim->maze));
  if (run.level != claim->level) {
    return told(Verdict::another_level, std::string(1, run.level), std::string(1, claim->level));
  }
  if (run.score != claim->score) {
    return told(Verdict::another_score, std::to_string(run.score) + " " + run.rating,
                std::to_string(claim->score) + " " + claim->rating);
  }
  if (run.rating != claim->rating) return told(Verdict::another_rating, run.rating, claim->rating);
  if (run.milliseconds != claim->milliseconds) {
    return told(Verdict::another_time, seconds_text(run.milliseconds) + " s", seconds_text(claim->milliseconds) + " s");
  }
  if (run.reads != claim->reads) {
    return told(Verdict::another_reads, std::to_string(run.reads), std::to_string(claim->reads));
  }
  return {Verdict::holds, "holds"};
}

}  // namespace tp
