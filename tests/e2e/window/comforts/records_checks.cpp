// The records a window keeps, under a virtual X server with keys from
// xdotool: a game's end that beats the record is told in the title for a few
// seconds and kept as a replay that verifies; one that does not beat it, a
// watched replay and a run with --no-records keep nothing.

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "checks.h"
#include "tests/support/child_process.h"
#include "tests/support/text_files.h"

namespace tp::e2e {

using namespace tp::testing;
using namespace std::chrono_literals;

namespace {

constexpr auto kBetweenKeys = 150ms;
constexpr auto kSettle = 500ms;

void pause_for(std::chrono::milliseconds time) { std::this_thread::sleep_for(time); }

bool xdotool(const std::vector<std::string>& words) {
  std::vector<std::string> command = {"xdotool"};
  command.insert(command.end(), words.begin(), words.end());
  return run_to_end(command, 10s).ok;
}

// Colour monitor, a key on the title, no instructions, then a level and a
// maze, and Q at the first key of play: the game is over with 0 points.
void quit_a_game(const std::vector<const char*>& start) {
  for (const char* key : start) {
    pause_for(kBetweenKeys);
    xdotool({"key", key});
  }
  pause_for(kSettle);
  xdotool({"key", "q"});
}

bool ends_with_no(ChildProcess& game) {
  // The rating's tune plays before the question takes the answer.
  pause_for(4s);
  xdotool({"key", "n"});
  return game.wait_for_exit(10s) == 0;
}

}  // namespace

void check_records(const std::string& program) {
  const std::string scratch = make_scratch_folder("sdl_comforts_records").string();
  if (!check(!scratch.empty(), "a scratch folder is made")) return;
  setenv("XDG_CONFIG_HOME", (scratch + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (scratch + "/data").c_str(), 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const std::filesystem::path folder = std::filesystem::path(scratch) / "data" / "trundlepaths" / "records";
  const std::string record = (folder / "A-E.replay").string();
  {
    ChildProcess game({program, "--no-settings"}, true);
    const std::string window = find_window("^TRUNDLEPATHS$");
    if (!check(!window.empty(), "the game's window shows")) return;
    xdotool({"windowactivate", "--sync", window});
    quit_a_game({"y", "t", "n", "e", "a"});
    pause_for(kSettle);
    check(window_title(window) == "TRUNDLEPATHS - a new best: maze A at EXPERT, 0",
          "the first game of a maze and level is a new best, and the title says so");
    check(read_text(record).ends_with("result maze A level E score 0 rating BAD! time 0.000 reads 6\n"),
          "the record is kept as the game's replay with its result");
    pause_for(5s);
    check(window_title(window) == "TRUNDLEPATHS", "after a few seconds the title is the game's name again");
    const std::string kept = read_text(record);
    xdotool({"key", "y"});
    quit_a_game({"e", "a"});
    pause_for(kSettle);
    check(window_title(window) == "TRUNDLEPATHS", "the same result again is no new best");
    check(read_text(record) == kept, "and the record stays as it was");
    check(ends_with_no(game), "no to another game ends the program");
  }
  check(output_of(program + " --verify " + record + " >/dev/null; echo $?") == "0", "the record verifies");
  const std::string kept = read_text(record);
  {
    ChildProcess game({program, "--no-settings", "--replay", record}, true);
    const std::string window = find_window("^TRUNDLEPATHS$");
    if (check(!window.empty(), "the record's replay plays in a window")) {
      xdotool({"windowactivate", "--sync", window});
      check(ends_with_no(game), "the watched record ends at its rating");
    }
  }
  {
    ChildProcess game({program, "--no-settings", "--no-records"}, true);
    const std::string window = find_window("^TRUNDLEPATHS$");
    if (check(!window.empty(), "a game with --no-records shows")) {
      xdotool({"windowactivate", "--sync", window});
      quit_a_game({"y", "t", "n", "b", "c"});
      pause_for(kSettle);
      check(window_title(window) == "TRUNDLEPATHS", "with --no-records no best is told");
      check(ends_with_no(game), "and the game ends");
    }
  }
  check(file_names(folder) == std::vector<std::string>{"A-E.replay"} && read_text(record) == kept,
        "neither the watched replay nor the game with --no-records kept a record");
  const std::string table = output_of(program + " --records");
  check(table.find("A ROCKING HORSE") != std::string::npos && table.find("EXPERT") != std::string::npos,
        "--records prints the record");
  if (failures == 0) std::filesystem::remove_all(scratch);
}

}  // namespace tp::e2e
