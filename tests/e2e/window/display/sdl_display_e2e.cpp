// The display going away under a game in its window, made for real: the
// check starts an X server of its own, the program in it with --record, types
// a few keys with xdotool, and then kills the server or destroys the window
// from outside. The program must end with one line of its own and exit
// status 6, nothing from Xlib, the recording whole (it replays headless to
// the same read), and no temporary file left.
//
//   sdl_display_e2e PROGRAM XDOTOOL XVFB OPENBOX
//
// Not under xvfb-run: each case has its server of its own. Bad requests are
// made in this process, on the platform's own connection.

#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "own_x_server.h"
#include "platform/sdl/pointer_hiding.h"
#include "replay/replay_file.h"
#include "tests/support/x_properties.h"
#include "tests/support/check_log.h"
#include "tests/support/child_process.h"
#include "tests/support/text_files.h"
#include "services/key_string.h"
#include "x_error_checks.h"

namespace tp::e2e {

using namespace tp::testing;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kBetweenKeys = 150ms;
constexpr auto kKeysReadLimit = 15s;
// Long enough for a few steps of play and presents before the fault.
constexpr auto kPlayTime = 1500ms;
constexpr auto kSettle = 1s;
constexpr auto kEndLimit = 10s;
constexpr auto kWholeCheckLimit = 170s;

constexpr char kWentAway[] = "trundlepaths: the display went away";
constexpr char kDestroyed[] = "trundlepaths: the window was destroyed from outside";

enum class Fault { server_killed, server_terminated, window_destroyed };

struct GameKey {
  const char* typed;  // as xdotool names the key
  KeyString key;      // as the game reads it
};
// Colour monitor yes, any key on the title, no instructions, level A: the
// game then waits for the maze letter, read 4.
const std::vector<GameKey> kToMazeChoice = {{"y", "y"}, {"t", "t"}, {"n", "n"}, {"a", "a"}};
// ... then maze A and the first move, a key wait too: from there on the
// ball is on its way, and the play loop polls the keyboard every step.
const std::vector<GameKey> kIntoPlay = {{"y", "y"}, {"t", "t"},      {"n", "n"},
                                       {"a", "a"}, {"a", "a"}, {"Right", extended_key(scan::kRight)}};

// What a case does besides the fault.
enum class Extra {
  none,
  // Alt+M typed first, the settings kept in the case's own folder.
  settings_kept,
  // A file size limit lets the recording's header and two key lines through.
  recording_cut_short,
  // Under a window manager (openbox), in fullscreen.
  fullscreen_under_window_manager,
};

struct Case {
  const char* id;  // how the test run names it
  const char* name;
  Fault fault;
  const char* present;  // $TRUNDLEPATHS_PRESENT
  const std::vector<GameKey>* keys;
  bool at_key_wait;
  Extra extra;
};

constexpr bool kAtKeyWait = true, kInPlay = false;

const std::vector<Case> kCases = {
    {"killed-key-wait-surface", "server killed at a key wait, surface", Fault::server_killed, "surface", &kToMazeChoice,
     kAtKeyWait, Extra::none},
    {"killed-key-wait-renderer", "server killed at a key wait, renderer", Fault::server_killed, "renderer",
     &kToMazeChoice, kAtKeyWait, Extra::none},
    {"killed-in-play", "server killed in play", Fault::server_killed, "surface", &kIntoPlay, kInPlay, Extra::none},
    {"terminated-in-play-renderer", "server ended by SIGTERM in play, renderer", Fault::server_terminated, "renderer",
     &kIntoPlay, kInPlay, Extra::none},
    {"killed-fullscreen", "server killed in fullscreen under a window manager", Fault::server_killed, "surface",
     &kToMazeChoice, kAtKeyWait, Extra::fullscreen_under_window_manager},
    {"destroyed-key-wait-surface", "window destroyed at a key wait, surface", Fault::window_destroyed, "surface",
     &kToMazeChoice, kAtKeyWait, Extra::none},
    {"destroyed-key-wait-renderer", "window destroyed at a key wait, renderer", Fault::window_destroyed, "renderer",
     &kToMazeChoice, kAtKeyWait, Extra::none},
    {"destroyed-in-play", "window destroyed in play", Fault::window_destroyed, "surface", &kIntoPlay, kInPlay,
     Extra::none},
    {"destroyed-fullscreen", "window destroyed in fullscreen under a window manager", Fault::window_destroyed,
     "surface", &kToMazeChoice, kAtKeyWait, Extra::fullscreen_under_window_manager},
    {"killed-settings-kept", "server killed with the settings kept", Fault::server_killed, "surface", &kToMazeChoice,
     kAtKeyWait, Extra::settings_kept},
    {"killed-recording-cut-short", "server killed after the recording could not be written", Fault::server_killed,
     "surface", &kToMazeChoice, kAtKeyWait, Extra::recording_cut_short},
};

// The header and the first two key lines fit; the third line is refused.
constexpr std::size_t kKeysWithinLimit = 2;
constexpr std::size_t kFileSizeLimit = kReplayHeader.size() + 1 + kKeysWithinLimit * std::string_view("0 y\n").size();

// A game that overruns is killed with the check.
std::atomic<pid_t> game_pid{-1};

struct Paths {
  std::string program, xdotool, xvfb, openbox;
};

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

std::size_t key_lines(const fs::path& recording) {
  const std::vector<std::string> lines = lines_of(read_text(recording));
  return lines.empty() ? 0 : lines.size() - 1;
}

// The recording is flushed line by line, so it tells which keys the game has read.
bool wait_for_reads(const fs::path& recording, std::size_t count, ChildProcess& game) {
  const auto start = Clock::now();
  while (Clock::now() - start < kKeysReadLimit && game.running()) {
    if (key_lines(recording) >= count) return true;
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

bool xdotool(const Paths& paths, const std::vector<std::string>& words) {
  std::vector<std::string> command = {paths.xdotool};
  command.insert(command.end(), words.begin(), words.end());
  return run_to_end(command, 10s).ok;
}

std::string expected_recording(const std::vector<GameKey>& keys, std::size_t count) {
  std::string text = std::string(kReplayHeader) + "\n";
  for (std::size_t read = 0; read < count; ++read) text += replay_line(ReplayEntry{read, keys[read].key});
  return text;
}

std::vector<std::string> game_command(const Paths& paths, const Case& c, const fs::path& recording) {
  std::vector<std::string> command;
  if (c.extra == Extra::recording_cut_short) {
    const std::string limit = std::to_string(kFileSizeLimit);
    command = {"prlimit", "--fsize=" + limit + ":" + limit, "--"};
  }
  command.insert(command.end(), {paths.program, "--record", recording.string()});
  if (c.extra != Extra::settings_kept) command.emplace_back("--no-settings");
  if (c.extra == Extra::fullscreen_under_window_manager) command.emplace_back("--fullscreen");
  return command;
}

void make_fault(const Case& c, OwnXServer& server, const Paths& paths, const std::string& window) {
  switch (c.fault) {
    case Fault::server_killed:
      check(server.end_with(SIGKILL), std::string(c.name) + ": the X server is killed");
      break;
    case Fault::server_terminated:
      check(server.end_with(SIGTERM), std::string(c.name) + ": the X server is ended");
      break;
    case Fault::window_destroyed:
      check(xdotool(paths, {"windowclose", window}), std::string(c.name) + ": xdotool destroys the window");
      break;
  }
}

// What the program said and left, against what a player should see.
void check_end(const Case& c, const std::string& output, std::optional<int> status, const fs::path& scratch,
               const fs::path& recording, std::size_t keys_read, const Paths& paths) {
  const std::string name = c.name;
  const std::vector<std::string> lines = lines_of(output);
  const std::string expected_line = c.fault == Fault::window_destroyed ? kDestroyed : kWentAway;
  const bool cut_short = c.extra == Extra::recording_cut_short;
  // A recording cut short says so at once, and the end says it is incomplete;
  // that makes the status 5, as on every other end. Long paths are shown by
  // their end, so the file is known by its name.
  const std::string file_named = recording.filename().string() + "'";
  const bool said =
      cut_short ? lines.size() == 2 && lines[0].starts_with("trundlepaths: cannot write the recording ") &&
                      lines[0].find(file_named) != std::string::npos &&
                      lines[1].starts_with(expected_line + "; the recording ") &&
                      lines[1].find(file_named + " is incomplete") != std::string::npos
                : lines.size() == 1 && lines[0] == expected_line;
  if (!check(said, name + ": " + (cut_short ? "the recording's failure at once, then " : "") +
                       "one line of ours says what happened, and nothing else")) {
    std::cout << "its output:\n" << output << "(end)\n";
  }
  const int expected_status = cut_short ? 5 : 6;
  check(status == expected_status, name + ": exit status " + std::to_string(expected_status) + " (" +
                                       (status ? std::to_string(*status) : std::string("none")) + ")");

  const std::string recorded = read_text(recording);
  const std::string expected = expected_recording(*c.keys, keys_read);
  if (!check(recorded == expected, name + ": the recording holds the keys read, whole")) {
    std::cout << "recorded:\n" << recorded << "(end)\nexpected:\n" << expected << "(end)\n";
  }

  const Finished replay = run_to_end({paths.program, "--headless", "--replay", recording.string()}, 30s);
  if (c.at_key_wait) {
    const std::string stop = "reads " + std::to_string(keys_read) + ";";
    const std::string where = cut_short ? "the key wait where its writes failed" : "the same key wait";
    check(replay.ok && replay.output.find(stop) != std::string::npos,
          name + ": the recording replays headless to " + where + ", read " + std::to_string(keys_read) + " (" +
              first_line(replay.output) + ")");
  } else {
    check(replay.ok, name + ": the recording replays headless in step (" + first_line(replay.output) + ")");
  }

  std::set<std::string> left = {recording.filename().string()};
  if (c.extra == Extra::settings_kept) left.insert("config/trundlepaths/trundlepaths.conf");
  const std::set<std::string> found = files_under(scratch);
  check(found == left, name + ": no temporary file is left (" + listed(found) + ")");
  if (c.extra == Extra::settings_kept) {
    const std::vector<std::string> settings = lines_of(read_text(scratch / "config/trundlepaths/trundlepaths.conf"));
    check(std::find(settings.begin(), settings.end(), "mute = true") != settings.end(),
          name + ": the settings file keeps the sound off, as Alt+M left it");
  }
}

void run_case(const Paths& paths, const Case& c) {
  const std::string name = c.name;
  std::cout << "-- " << name << std::endl;
  const fs::path scratch = make_scratch_folder("sdl_display_e2e");
  if (!check(!scratch.empty(), name + ": a scratch folder is made")) return;
  const fs::path recording = scratch / "keys.txt";
  OwnXServer server(paths.xvfb);
  if (!check(server.ready(), name + ": an X server of its own starts, on " + server.display())) return;
  setenv("DISPLAY", server.display().c_str(), 1);
  setenv("TRUNDLEPATHS_PRESENT", c.present, 1);
  setenv("XDG_CONFIG_HOME", (scratch / "config").c_str(), 1);

  std::optional<ChildProcess> window_manager;
  if (c.extra == Extra::fullscreen_under_window_manager) {
    window_manager.emplace(std::vector<std::string>{paths.openbox, "--sm-disable"}, true);
    const auto start = Clock::now();
    while (window_manager->running() && !window_manager_running() && Clock::now() - start < 10s) {
      std::this_thread::sleep_for(50ms);
    }
    if (!check(window_manager_running(), name + ": a window manager runs")) return;
  }

  ChildProcess game(game_command(paths, c, recording), true);
  if (!check(game.started(), name + ": the game starts in a window")) return;
  game_pid = game.pid();
  const Finished search =
      run_to_end({paths.xdotool, "search", "--sync", "--onlyvisible", "--name", "^TRUNDLEPATHS$"}, 20s);
  const std::string window = first_line(search.output);
  if (!check(search.ok && !window.empty(), name + ": a window titled TRUNDLEPATHS shows")) return;
  const auto shown = Clock::now();

  bool typed = true;
  if (c.extra == Extra::settings_kept) typed = xdotool(paths, {"key", "--window", window, "alt+m"});
  for (const GameKey& key : *c.keys) {
    std::this_thread::sleep_for(kBetweenKeys);
    typed = xdotool(paths, {"key", "--window", window, key.typed}) && typed;
  }
  // Beyond the file size limit only the first lines can be written.
  const std::size_t keys_read = c.extra == Extra::recording_cut_short ? kKeysWithinLimit : c.keys->size();
  const bool read = wait_for_reads(recording, keys_read, game);
  check(typed && read, name + ": the game reads the keys typed");
  if (c.at_key_wait) {
    // Once the pointer is hidden nothing is due at a key wait: the machine
    // sleeps until the display sends something, as a waiting game mostly does.
    std::this_thread::sleep_until(shown + PointerHiding::kShownFor + kSettle);
  } else {
    std::this_thread::sleep_for(kPlayTime);
  }

  make_fault(c, server, paths, window);
  const std::optional<int> status = game.wait_for_exit(kEndLimit);
  if (!check(!game.running(), name + ": the game ends")) game.kill_now();
  game_pid = -1;
  check_end(c, game.output(), status, scratch, recording, keys_read, paths);
  if (failures == 0) {
    fs::remove_all(scratch);
  } else {
    std::cout << "the files are kept in " << scratch.string() << '\n';
  }
}

}  // namespace
}  // namespace tp::e2e

// One case a run, so that the test run can run them side by side, each on
// an X server of its own; "x-errors" checks what Xlib itself says.
int main(int argc, char** argv) {
  using namespace tp::e2e;
  const std::string wanted = argc == 6 ? argv[5] : "";
  const auto chosen = std::find_if(kCases.begin(), kCases.end(), [&](const Case& c) { return c.id == wanted; });
  if (chosen == kCases.end() && wanted != "x-errors") {
    std::cerr << "usage: sdl_display_e2e PROGRAM XDOTOOL XVFB OPENBOX CASE\nthe cases: x-errors";
    for (const Case& c : kCases) std::cerr << ' ' << c.id;
    std::cerr << '\n';
    return 2;
  }
  const Paths paths{argv[1], argv[2], argv[3], argv[4]};
  start_watchdog(kWholeCheckLimit, [] {
    if (const pid_t pid = game_pid.load(); pid > 0) kill(pid, SIGKILL);
    OwnXServer::end_running_now();
  });
  // A write beyond the file size limit then fails rather than killing the
  // game; the game and prlimit keep the disposition.
  signal(SIGXFSZ, SIG_IGN);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (chosen == kCases.end()) {
    check_x_errors(paths.xvfb);
  } else {
    run_case(paths, *chosen);
  }
  return failures == 0 ? 0 : 1;
}
