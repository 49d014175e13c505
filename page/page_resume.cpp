#include "page/page_resume.h"

#include <emscripten/emscripten.h>

#include <utility>
#include <variant>

#include "frontend/program.h"
#include "maze/maze_catalogue.h"
#include "maze/maze_check.h"
#include "maze/maze_file.h"
#include "platform/headless/headless_platform.h"
#include "proof/proof.h"
#include "replay/run_check.h"
#include "services/line_error.h"
#include "services/machine_stop.h"

namespace tp {
namespace {

EM_JS(void, tp_page_run_began, (int own), { Module.resume.runBegan(Boolean(own)); });
EM_JS(void, tp_page_game_ended, (), { Module.resume.gameEnded(); });
EM_JS(void, tp_page_caught_up, (), { Module.resume.caughtUp(); });

// How the check's run stops where the game stood; never an exit status.
constexpr int kStoodHere = -3;

// Stops the check's run at the read the game stood at, or at a key wait
// the recording holds no key for.
class StopWhereItStood : public KeyReadHook {
 public:
  StopWhereItStood(const Replayer& replayer, std::uint64_t reads) : replayer_(replayer), reads_(reads) {}
  std::optional<KeyString> supply(std::uint64_t read, ReadKind kind) override {
    if (read >= reads_ || (kind == ReadKind::wait && replayer_.used_up())) throw MachineStop(kStoodHere, "");
    return std::nullopt;
  }
  void returned(std::uint64_t, ReadKind, const KeyString&) override {}

 private:
  const Replayer& replayer_;
  std::uint64_t reads_;
};

}  // namespace

void tell_page_run_began(bool own) { tp_page_run_began(own ? 1 : 0); }
void tell_page_game_ended() { tp_page_game_ended(); }

void UnfinishedGame::begin() {
  mazes_.clear();
  maze_names_.clear();
  keys_.reset();
}

std::string UnfinishedGame::add_maze(const std::string& file_name, const std::string& text) {
  if (mazes_.size() >= kMostOwnMazes)
    return file_name + ": a game has 1 to " + std::to_string(kMostOwnMazes) + " mazes";
  auto read = read_maze_file(text);
  if (auto* error = std::get_if<MazeFileError>(&read)) return maze_error_line(file_name, *error);
  mazes_.push_back(std::get<MazeFile>(std::move(read)).maze);
  return {};
}

std::string UnfinishedGame::check(std::string_view recording, std::uint64_t reads) {
  keys_.reset();
  auto parsed = read_replay(recording);
  if (auto* error = std::get_if<ReplayError>(&parsed)) return line_error_words("", *error);
  ReplayText& replay = std::get<ReplayText>(parsed);
  const std::vector<MazeDescription> mazes = lettered_mazes(std::move(mazes_));
  mazes_.clear();
  if (mazes_mismatch(replay.mazes, tp::maze_names(mazes))) return "its mazes are not kept with it";
  if (replay.entries.empty()) return "it holds no key";
  // Played on the headless machine first, to where the game stood: a
  // recording this edition plays otherwise stops there, not in the
  // player's game.
  HeadlessPlatform platform(HeadlessPlatform::Options{true, kLongestGame});
  ProgramRun program(platform);
  Replayer replayer(replay.entries);
  StopWhereItStood stop_there(replayer, reads);
  program.services().keyboard.add_hook(stop_there);
  program.services().keyboard.add_hook(replayer);
  const ProgramStop stop = program.run(mazes.empty() ? maze_catalogue() : mazes);
  if (stop.exit_status != kStoodHere) return stop.reason;
  if (!replayer.used_up()) return "it stops before its last key";
  maze_names_ = replay.mazes;
  keys_ = std::move(replay.entries);
  return {};
}

std::optional<std::vector<ReplayEntry>> UnfinishedGame::take_keys() { return std::exchange(keys_, std::nullopt); }

CatchUp::~CatchUp() {
  if (started_ && !done_) finish();
}

std::optional<KeyString> CatchUp::supply(std::uint64_t read, ReadKind kind) {
  if (done_) return std::nullopt;
  if (!started_) {
    started_ = true;
    platform_.run_ahead(true);
  }
  if (read >= reads_ || (kind == ReadKind::wait && replayer_.used_up())) finish();
  return std::nullopt;
}

void CatchUp::returned(std::uint64_t read, ReadKind, const KeyString&) {
  if (!done_ && read + 1 >= reads_) finish();
}

void CatchUp::finish() {
  done_ = true;
  platform_.run_ahead(false);
  tp_page_caught_up();
}

}  // namespace tp
