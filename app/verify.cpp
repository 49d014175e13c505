#include "app/verify.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ostream>

#include "app/own_mazes.h"
#include "frontend/menus.h"
#include "maze/maze_catalogue.h"
#include "maze/maze_check.h"
#include "maze/maze_file.h"
#include "outputs/file_text.h"
#include "services/quoted_text.h"
#include "services/line_error.h"
#include "services/machine_stop.h"

namespace tp {
namespace {

std::string trimmed_name(const std::string& name) {
  const std::size_t end = name.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : name.substr(0, end + 1);
}

std::string json_text(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The mazes a run played: its one maze, or all of them for the
// multi-level game.
std::vector<MazeDescription> mazes_played(const std::vector<MazeDescription>& offered, char maze) {
  std::vector<MazeDescription> played;
  for (const MazeDescription& description : offered) {
    if (maze == kMultiLevelKey || description.letter == maze) played.push_back(description);
  }
  return played;
}

struct FileVerdict {
  std::string path;
  Verification verification;
  std::optional<RunResult> run;
  std::optional<RunResult> claim;
  std::vector<MazeDescription> mazes;
};

std::string text_line(const FileVerdict& file) {
  std::string line = shown_path(file.path) + ": ";
  if (file.run) {
    const RunResult& run = *file.run;
    if (run.maze == kMultiLevelKey) {
      line += "multi-level game of";
    } else {
      line += "maze";
    }
    for (std::size_t i = 0; i < file.mazes.size(); ++i) {
      const MazeDescription& maze = file.mazes[i];
      line += std::string(i == 0 ? " " : ", ") + maze.letter + " " + quoted(trimmed_name(maze.name)) + " " +
              maze_hash(maze);
    }
    line += "; level " + std::string(1, run.level) + " " + std::string(level_name(run.level)) + "; score " +
            std::to_string(run.score) + " " + run.rating + "; game time " + seconds_text(run.milliseconds) +
            " s; reads " + std::to_string(run.reads) + ": ";
  }
  return line + file.verification.words;
}

std::string json_result(const std::optional<RunResult>& result) {
  if (!result) return "null";
  return "{\"maze\":" + json_text(std::string(1, result->maze)) + ",\"level\":" +
         json_text(std::string(1, result->level)) + ",\"score\":" + std::to_string(result->score) +
         ",\"rating\":" + json_text(result->rating) + ",\"game_time\":" + seconds_text(result->milliseconds) +
         ",\"reads\":" + std::to_string(result->reads) + "}";
}

std::string json_line(const FileVerdict& file) {
  std::string line = "{\"file\":" + json_text(file.path) + ",\"verdict\":" +
                     json_text(verdict_name(file.verification.verdict)) +
                     ",\"holds\":" + (verdict_passes(file.verification.verdict) ? "true" : "false") +
                     ",\"why\":" + json_text(file.verification.words);
  if (file.run) {
    const RunResult& run = *file.run;
    line += ",\"multi_level\":" + std::string(run.maze == kMultiLevelKey ? "true" : "false") + ",\"mazes\":[";
    for (std::size_t i = 0; i < file.mazes.size(); ++i) {
      const MazeDescription& maze = file.mazes[i];
      line += std::string(i == 0 ? "" : ",") + "{\"letter\":" + json_text(std::string(1, maze.letter)) +
              ",\"name\":" + json_text(trimmed_name(maze.name)) + ",\"hash\":" + json_text(maze_hash(maze)) + "}";
    }
    line += "],\"maze\":" + json_text(std::string(1, run.maze)) + ",\"level\":" + json_text(std::string(1, run.level)) +
            ",\"level_name\":" + json_text(level_name(run.level)) + ",\"score\":" + std::to_string(run.score) +
            ",\"rating\":" + json_text(run.rating) + ",\"game_time\":" + seconds_text(run.milliseconds) +
            ",\"reads\":" + std::to_string(run.reads);
  }
  return line + ",\"claim\":" + json_result(file.claim) + "}";
}

// The mazes a replay names, found by their hashes among the files of
// --maze, in the replay's order; none for a replay of the ten. A maze it
// names that no file holds refuses it: it would be run with other mazes.
std::variant<std::vector<MazeDescription>, std::string> mazes_named(const std::string& path, const ReplayText& replay,
                                                                   const std::vector<MazeDescription>& pool) {
  std::vector<MazeDescription> named;
  for (std::size_t i = 0; i < replay.mazes.size(); ++i) {
    const auto found = std::find_if(pool.begin(), pool.end(),
                                    [&](const MazeDescription& maze) { return maze_hash(maze) == replay.mazes[i]; });
    if (found == pool.end()) {
      return "the replay " + quoted_path(path) + " names maze " + static_cast<char>('A' + i) + " " + replay.mazes[i] +
             ", which no file of '--maze' holds";
    }
    named.push_back(*found);
  }
  return lettered_mazes(std::move(named));
}

FileVerdict verify_file(const std::string& path, const std::vector<MazeDescription>& own_mazes) {
  FileVerdict file{path, {}, {}, {}, {}};
  auto loaded = load_replay(path);
  if (auto* reason = std::get_if<std::string>(&loaded)) {
    file.verification = {Verdict::refused, "refused: " + *reason};
    return file;
  }
  const ReplayText& replay = std::get<ReplayText>(loaded);
  file.claim = replay.result;
  auto mazes = mazes_named(path, replay, own_mazes);
  if (auto* reason = std::get_if<std::string>(&mazes)) {
    file.verification = {Verdict::refused, "refused: " + *reason};
    return file;
  }
  const std::vector<MazeDescription>& played = std::get<std::vector<MazeDescription>>(mazes);
  const RunSeen seen = run_replay(replay, played);
  file.run = seen.result;
  file.verification = check_claim(replay.result, seen);
  if (file.run) file.mazes = mazes_played(played.empty() ? maze_catalogue() : played, file.run->maze);
  return file;
}

}  // namespace

std::variant<ReplayText, std::string> load_replay(const std::string& path) {
  auto text = read_file_text(path, kLongestReplay);
  if (auto* refusal = std::get_if<FileRefusal>(&text)) {
    return "cannot read the replay " + quoted_path(path) + ": " +
           (refusal->too_long ? replay_too_long_words() : refusal->reason);
  }
  auto parsed = read_replay(std::get<std::string>(text));
  if (auto* error = std::get_if<ReplayError>(&parsed)) {
    return line_error_words("replay " + quoted_path(path), *error);
  }
  return std::get<ReplayText>(std::move(parsed));
}

int verify_replays(const std::vector<std::string>& paths, const std::vector<MazeDescription>& own_mazes, bool json,
                   std::ostream& out) {
  bool all_pass = true;
  for (const std::string& path : paths) {
    const FileVerdict file = verify_file(path, own_mazes);
    all_pass = all_pass && verdict_passes(file.verification.verdict);
    out << (json ? json_line(file) : text_line(file)) << '\n';
  }
  out << std::flush;
  return all_pass ? exit_status::kOk : exit_status::kUsage;
}

}  // namespace tp
