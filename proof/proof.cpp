#include "proof/proof.h"

#include <chrono>

#include "frontend/menus.h"
#include "frontend/rating.h"
#include "maze/maze_catalogue.h"
#include "maze/maze_file.h"
#include "platform/headless/headless_platform.h"
#include "replay/replayer.h"
#include "services/line_error.h"
#include "services/machine_stop.h"

namespace tp {
namespace {

// How a game alone starts: the answers that bring a new program to its
// level menu, one read each.
const KeyString kToTheLevelMenu[] = {"y", " ", "n"};

std::string trimmed(const std::string& name) {
  const std::size_t end = name.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : name.substr(0, end + 1);
}

}  // namespace

RunResult result_of(const GameEnd& end) {
  RunResult result;
  result.maze = end.maze;
  result.level = end.level;
  result.score = end.score;
  result.rating = rating_name(end.band);
  result.milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(end.ended - end.started).count();
  result.reads = end.reads;
  return result;
}

RunSeen run_replay(const ReplayText& replay, const std::vector<MazeDescription>& own_mazes) {
  HeadlessPlatform platform(HeadlessPlatform::Options{true, kLongestGame});
  ProgramRun program(platform);
  Replayer replayer(replay.entries);
  program.services().keyboard.add_hook(replayer);
  std::optional<GameEnd> last;
  program.watch_games([&last](const GameEnd& end) { last = end; });
  const ProgramStop stop = program.run(own_mazes.empty() ? maze_catalogue() : own_mazes);
  const std::uint64_t reads = program.services().keyboard.reads_made();

  RunSeen seen;
  if (last) seen.result = result_of(*last);
  if (stop.exit_status == exit_status::kReplayOutOfStep) {
    seen.ending = RunEnding::out_of_step;
    seen.why = stop.reason;
  } else if (stop.exit_status == exit_status::kTimeLimit) {
    seen.ending = RunEnding::endless;
    seen.why = "the game goes on for more than an hour of game time";
  } else if (!replayer.used_up()) {
    seen.ending = RunEnding::out_of_step;
    seen.why = "the program ended with keys left over";
  } else if (!last) {
    seen.ending = RunEnding::cut_short;
    seen.why = "the keys end before any game does";
  } else if (reads > last->reads + 1) {
    // The play-again question's read is the only one after a game's end.
    seen.ending = RunEnding::cut_short;
    seen.why = "the keys end in a game after the one that ended";
  }
  return seen;
}

ReplayText game_alone(const std::vector<ReplayEntry>& run_keys, const GameEnd& end,
                      const std::vector<std::string>& maze_names) {
  ReplayText alone;
  alone.mazes = maze_names;
  std::uint64_t read = 0;
  for (const KeyString& key : kToTheLevelMenu) alone.entries.push_back(ReplayEntry{read++, key});
  for (const ReplayEntry& entry : run_keys) {
    if (entry.read >= end.first_read && entry.read < end.reads) {
      alone.entries.push_back(ReplayEntry{entry.read - end.first_read + read, entry.key});
    }
  }
  return alone;
}

std::optional<ProvedGame> prove_game(const std::vector<ReplayEntry>& run_keys, const GameEnd& end,
                                     const std::vector<MazeDescription>& own_mazes) {
  const std::vector<std::string> names = maze_names(own_mazes);
  ProvedGame proved;
  proved.replay = game_alone(run_keys, end, names);
  // A game it does not play back the same is kept by no one.
  const RunSeen seen = run_replay(proved.replay, own_mazes);
  const RunResult played = result_of(end);
  if (seen.ending != RunEnding::game_over || !seen.result || seen.result->maze != played.maze ||
      seen.result->level != played.level || seen.result->score != played.score) {
    return std::nullopt;
  }
  proved.replay.result = seen.result;
  const auto name = record_name(names, *seen.result);
  if (!name) return std::nullopt;
  proved.record_name = *name;
  if (end.maze != kMultiLevelKey) {
    const auto& offered = own_mazes.empty() ? maze_catalogue() : own_mazes;
    proved.maze_name = trimmed(offered.at(static_cast<std::size_t>(end.maze - 'A')).name);
  }
  return proved;
}

namespace {

constexpr std::string_view kMazeNote = "# maze ";
constexpr std::string_view kPlayedNote = "# played ";

// The note that follows `start` on a line of its own, if the text has one.
std::string note_of(std::string_view text, std::string_view start) {
  const std::size_t at = text.find("\n" + std::string(start));
  if (at == std::string_view::npos) return {};
  const std::size_t from = at + 1 + start.size();
  const std::size_t end = text.find('\n', from);
  return std::string(text.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from));
}

}  // namespace

std::string record_text(const Record& record) {
  std::string text = replay_header_text(record.replay.mazes);
  text += std::string(kMazeNote) + record.maze_name + "\n";
  text += std::string(kPlayedNote) + record.played + "\n";
  for (const ReplayEntry& entry : record.replay.entries) text += replay_line(entry);
  if (record.replay.result) text += result_line(*record.replay.result);
  return text;
}

std::variant<Record, std::string> read_record_text(std::string_view text, std::string name) {
  auto parsed = read_replay(text);
  if (auto* error = std::get_if<ReplayError>(&parsed)) return line_error_words("", *error);
  Record record;
  record.replay = std::get<ReplayText>(std::move(parsed));
  if (!record.replay.result) return std::string("it claims no result");
  record.name = std::move(name);
  record.maze_name = note_of(text, kMazeNote);
  record.played = note_of(text, kPlayedNote);
  return record;
}

std::string record_label(const Record& record) {
  const RunResult& result = *record.replay.result;
  if (result.maze == kMultiLevelKey) return record.replay.mazes.empty() ? "multi-level game" : "multi-level game of one's own";
  if (record.replay.mazes.empty()) return std::string(1, result.maze) + " " + record.maze_name;
  return record.maze_name + " " + record.name.substr(0, kMazeHashLength);
}

std::string new_best_words(const RunResult& result) {
  const std::string what =
      result.maze == kMultiLevelKey ? std::string("the multi-level game") : std::string("maze ") + result.maze;
  return "a new best: " + what + " at " + std::string(level_name(result.level)) + ", " + std::to_string(result.score);
}

}  // namespace tp
