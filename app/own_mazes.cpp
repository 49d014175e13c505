#include "app/own_mazes.h"

#include <algorithm>
#include <ostream>

#include "app/program_name.h"
#include "frontend/menus.h"
#include "maze/maze_catalogue.h"
#include "frontend/maze_picture.h"
#include "maze/maze_check.h"
#include "maze/maze_workshop.h"
#include "outputs/file_text.h"
#include "outputs/output_file.h"
#include "outputs/png_writer.h"
#include "outputs/recorder.h"
#include "services/quoted_text.h"
#include "services/machine_stop.h"

namespace tp {
namespace {

// A maze file's text, or the line that says why it cannot be read.
struct MazeText {
  std::optional<std::string> text;
  std::string refusal;
};

MazeText maze_text_of(const std::string& path) {
  auto text = read_file_text(path, kLongestMazeFile);
  if (auto* refusal = std::get_if<FileRefusal>(&text)) {
    if (refusal->too_long) {
      return {std::nullopt, maze_error_line(shown_path(path), maze_file_too_large())};
    }
    return {std::nullopt, "cannot read the maze " + quoted_path(path) + ": " + refusal->reason};
  }
  return {std::get<std::string>(std::move(text)), {}};
}

std::variant<ProvedMaze, std::string> check_file(const std::string& path) {
  MazeText text = maze_text_of(path);
  if (!text.text) return text.refusal;
  return check_own_maze(shown_path(path), *text.text);
}

}  // namespace

// A path as a check line names it: as given, or quoted when it holds
// anything that could upset a terminal or hide its end.
std::string shown_path(const std::string& path) {
  // Only printable ASCII without spaces counts as plain, so `my maze`, a name with a UTF-8 letter
  // and the empty path are all quoted.
  const bool plain = !path.empty() && std::all_of(path.begin(), path.end(), [](char c) {
    return static_cast<unsigned char>(c) > 0x20 && static_cast<unsigned char>(c) < 0x7F;
  });
  return plain ? path : quoted_path(path);
}

// The first refusal ends the load and drops the mazes read before it, so a caller never gets a
// partial set. Letters are given only after all files have passed.
std::variant<std::vector<MazeDescription>, std::string> load_own_mazes(const std::vector<std::string>& paths) {
  std::vector<MazeDescription> mazes;
  for (const std::string& path : paths) {
    auto checked = check_file(path);
    if (auto* refusal = std::get_if<std::string>(&checked)) return *refusal;
    mazes.push_back(std::get<ProvedMaze>(std::move(checked)).file.maze);
  }
  return lettered_mazes(std::move(mazes));
}

std::optional<std::string> replay_mazes_differ(const std::string& replay_path, const ReplayText& replay,
                                               const std::vector<std::string>& mazes) {
  const std::optional<MazesMismatch> mismatch = mazes_mismatch(replay.mazes, mazes);
  if (!mismatch) return std::nullopt;
  const std::string replay_words = "the replay " + quoted_path(replay_path);
  switch (mismatch->kind) {
    case MazesMismatch::Kind::own_mazes_missing:
      return replay_words + " was played with mazes of one's own: give their files with '--maze', in the same order";
    case MazesMismatch::Kind::ten_mazes_wanted:
      return replay_words + " was played with the ten mazes, not with the mazes of '--maze'";
    case MazesMismatch::Kind::other_count:
      return replay_words + " was played with " + std::to_string(replay.mazes.size()) + " mazes of one's own, not " +
             std::to_string(mazes.size());
    case MazesMismatch::Kind::other_maze: break;
  }
  return replay_words + " was played with other mazes: maze " +
         std::string(1, static_cast<char>('A' + mismatch->maze)) + " of '--maze' is not the one it names";
}

namespace {

std::optional<std::string> write_maze_picture(PendingOutput& output, const MazeExamination& examination) {
  auto png = encode_png(maze_start_picture(examination).view());
  if (auto* reason = std::get_if<std::string>(&png)) return "cannot save " + quoted_path(output.path()) + ": " + *reason;
  if (auto reason = output.append(std::get<std::vector<std::uint8_t>>(png))) return reason;
  return output.commit();
}

}  // namespace

int check_maze_files(const std::vector<std::string>& paths, const std::optional<std::string>& picture_path,
                     std::ostream& out, std::ostream& err) {
  // The picture's file is claimed first, so a place it cannot be written
  // is told before anything is checked.
  std::unique_ptr<PendingOutput> picture;
  if (picture_path) {
    auto claimed = PendingOutput::claim(*picture_path);
    if (auto* reason = std::get_if<std::string>(&claimed)) {
      err << kProgramName << *reason << '\n';
      return exit_status::kUsage;
    }
    picture = std::get<std::unique_ptr<PendingOutput>>(std::move(claimed));
  }
  int status = exit_status::kOk;
  for (const std::string& path : paths) {
    const MazeText text = maze_text_of(path);
    if (!text.text) {
      err << kProgramName << text.refusal << '\n';
      status = exit_status::kUsage;
      continue;
    }
    const MazeExamination examination = examine_maze(*text.text);
    if (examination.ok()) {
      out << maze_check_line(shown_path(path), ProvedMaze{examination.file, *examination.way}) << '\n';
    } else {
      for (const std::string& line : maze_fault_lines(shown_path(path), examination)) err << kProgramName << line << '\n';
      status = exit_status::kUsage;
    }
    if (picture) {
      if (auto reason = write_maze_picture(*picture, examination)) {
        err << kProgramName << *reason << '\n';
        status = exit_status::kOutputFailed;
      }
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
