#include "app/own_mazes.h"

#include <algorithm>
#include <ostream>

#include "app/program_name.h"
#include "frontend/menus.h"
#include "maze/maze_catalogue.h"
#include "maze/maze_check.h"
#include "outputs/file_text.h"
#include "outputs/recorder.h"
#include "replay/quoted_text.h"
#include "services/machine_stop.h"

namespace tp {
namespace {

// A path as a check line names it: as given, or quoted when it holds
// anything that could upset a terminal or hide its end.
std::string shown_path(const std::string& path) {
  const bool plain = !path.empty() && std::all_of(path.begin(), path.end(), [](char c) {
    return static_cast<unsigned char>(c) > 0x20 && static_cast<unsigned char>(c) < 0x7F;
  });
  return plain ? path : quoted_path(path);
}

std::variant<ProvedMaze, std::string> check_file(const std::string& path) {
  auto text = read_file_text(path, kLongestMazeFile);
  if (auto* refusal = std::get_if<FileRefusal>(&text)) {
    if (refusal->too_long) return maze_error_line(shown_path(path), MazeFileError{0, "larger than 256 KB: no maze is"});
    return "cannot read the maze " + quoted_path(path) + ": " + refusal->reason;
  }
  MazeCheck check = check_maze(std::get<std::string>(text));
  if (auto* error = std::get_if<MazeFileError>(&check)) return maze_error_line(shown_path(path), *error);
  return std::get<ProvedMaze>(std::move(check));
}

}  // namespace

std::variant<std::vector<MazeDescription>, std::string> load_own_mazes(const std::vector<std::string>& paths) {
  std::vector<MazeDescription> mazes;
  for (const std::string& path : paths) {
    auto checked = check_file(path);
    if (auto* refusal = std::get_if<std::string>(&checked)) return *refusal;
    mazes.push_back(std::get<ProvedMaze>(std::move(checked)).file.maze);
  }
  return lettered_mazes(std::move(mazes));
}

std::vector<std::string> maze_names_for_replay(const std::vector<MazeDescription>& own_mazes) {
  std::vector<std::string> names;
  for (const MazeDescription& maze : own_mazes) names.push_back(maze_hash(maze));
  return names;
}

std::optional<std::string> replay_mazes_differ(const std::string& replay_path, const ReplayText& replay,
                                               const std::vector<std::string>& mazes) {
  const std::string replay_words = "the replay " + quoted_path(replay_path);
  if (replay.mazes == mazes) return std::nullopt;
  if (mazes.empty()) {
    return replay_words + " was played with mazes of one's own: give their files with '--maze', in the same order";
  }
  if (replay.mazes.empty()) return replay_words + " was played with the ten mazes, not with the mazes of '--maze'";
  if (replay.mazes.size() != mazes.size()) {
    return replay_words + " was played with " + std::to_string(replay.mazes.size()) + " mazes of one's own, not " +
           std::to_string(mazes.size());
  }
  std::size_t first = 0;
  while (replay.mazes[first] == mazes[first]) ++first;
  return replay_words + " was played with other mazes: maze " + std::string(1, static_cast<char>('A' + first)) +
         " of '--maze' is not the one it names";
}

int check_maze_files(const std::vector<std::string>& paths, std::ostream& out, std::ostream& err) {
  int status = exit_status::kOk;
  for (const std::string& path : paths) {
    auto checked = check_file(path);
    if (auto* refusal = std::get_if<std::string>(&checked)) {
      err << kProgramName << *refusal << '\n';
      status = exit_status::kUsage;
    } else {
      out << maze_check_line(shown_path(path), std::get<ProvedMaze>(checked)) << '\n';
    }
  }
  out << std::flush;
  return status;
}

int write_catalogue_maze(char letter, std::ostream& out) {
  out << write_maze_file(maze_by_letter(letter)) << std::flush;
  return exit_status::kOk;
}

int write_solving_replay(const std::string& maze_path, const std::string& record_path, std::ostream& out,
                         std::ostream& err) {
  auto checked = check_file(maze_path);
  if (auto* refusal = std::get_if<std::string>(&checked)) {
    err << kProgramName << *refusal << '\n';
    return exit_status::kUsage;
  }
  const ProvedMaze& proved = std::get<ProvedMaze>(checked);
  auto made = Recorder::create(record_path, {maze_hash(proved.file.maze)});
  if (auto* reason = std::get_if<std::string>(&made)) {
    err << kProgramName << *reason << '\n';
    return exit_status::kUsage;
  }
  Recorder& recorder = *std::get<std::unique_ptr<Recorder>>(made);
  std::uint64_t read = 0;
  for (const KeyString& key : keys_to_first_maze()) recorder.returned(read++, ReadKind::wait, key);
  for (const auto& [at, key] : solution_keys(proved.way, read)) {
    recorder.returned(at, at == read ? ReadKind::wait : ReadKind::poll, key);
  }
  if (recorder.incomplete_note()) {
    recorder.discard();
    err << kProgramName << "cannot write the replay " << quoted_path(record_path) << " whole, so none of it is kept\n";
    return exit_status::kOutputFailed;
  }
  if (auto failure = recorder.finish()) {
    err << kProgramName << *failure << '\n';
    return exit_status::kOutputFailed;
  }
  out << shown_path(record_path) << ": plays " << shown_path(maze_path) << " at level E to a perfect rating in "
      << proved.way.moves.size() << " steps; replay it with '--maze " << shown_path(maze_path) << "'\n"
      << std::flush;
  return exit_status::kOk;
}

}  // namespace tp
