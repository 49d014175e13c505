// The whole program in its window under a window manager, keys typed from
// outside as a player types them.

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "app/headless_run.h"
#include "checks.h"
#include "services/quoted_text.h"
#include "replay/replay_file.h"
#include "replay/replayer.h"
#include "tests/support/child_process.h"
#include "tests/support/png_file.h"
#include "tests/support/text_files.h"
#include "tests/support/x_window.h"
#include "tests/support/window_match.h"
#include "window_text.h"
#include "services/machine_stop.h"
#include "tests/support/x_properties.h"

namespace tp::e2e {

using namespace tp::testing;

namespace {

using namespace std::chrono_literals;
using WallClock = std::chrono::steady_clock;

constexpr char kTitle[] = "TRUNDLEPATHS";
constexpr char kPausedTitle[] = "TRUNDLEPATHS - paused";
constexpr auto kBetweenKeys = 150ms;
constexpr auto kSettle = 500ms;
constexpr auto kQuestionLimit = 20s;
// The score in the panel: a sign, up to three digits and a blank.
constexpr int kScoreRow = 7, kScoreColumn = 31, kScoreLength = 5;

void pause_for(std::chrono::milliseconds time) { std::this_thread::sleep_for(time); }

bool has_line(const std::string& text, const std::string& line) {
  std::istringstream lines(text);
  for (std::string got; std::getline(lines, got);) {
    if (got == line) return true;
  }
  return false;
}

// Openbox for the focus to move between windows as on a desktop.
class WindowManager {
 public:
  WindowManager() : openbox_({"openbox", "--sm-disable"}, true) {
    const auto start = WallClock::now();
    while (openbox_.running() && !window_manager_running() && WallClock::now() - start < 10s) pause_for(50ms);
  }
  bool running() { return openbox_.running() && window_manager_running(); }

 private:
  ChildProcess openbox_;
};

std::optional<RgbPicture> grab(const std::string& window, const std::string& path) {
  std::filesystem::remove(path);
  if (!run_to_end({"import", "-window", window, "png:" + path}, 10s).ok) return std::nullopt;
  return read_rgb_png(path);
}

bool xdotool(const std::vector<std::string>& words) {
  std::vector<std::string> command = {"xdotool"};
  command.insert(command.end(), words.begin(), words.end());
  return run_to_end(command, 10s).ok;
}

void set_environment(const std::string& scratch) {
  setenv("XDG_CONFIG_HOME", (scratch + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (scratch + "/data").c_str(), 1);
  setenv("XDG_PICTURES_DIR", (scratch + "/pictures").c_str(), 1);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", (scratch + "/sound.raw").c_str(), 1);
}

bool close_game(ChildProcess& game, const std::string& window) {
  const bool asked = game.running() && ask_window_to_close(std::stoul(window));
  const std::optional<int> status = game.wait_for_exit(10s);
  return check(asked && status == 0, "closing the window ends the game with status 0");
}

// The game time of each read a recording's replay makes, headless.
class ReadTimes : public KeyReadHook {
 public:
  explicit ReadTimes(Platform& platform) : platform_(platform) {}
  std::optional<KeyString> supply(std::uint64_t, ReadKind) override { return std::nullopt; }
  void returned(std::uint64_t read, ReadKind, const KeyString&) override { times[read] = platform_.now(); }
  std::map<std::uint64_t, TimePoint> times;

 private:
  Platform& platform_;
};

// Up held from the first read of play, Right pressed as it is let go: how
// the recording read them, and how long after the last Up Right came.
void check_held_key_reads(const std::vector<ReplayEntry>& entries) {
  const KeyString up = extended_key(scan::kUp), right = extended_key(scan::kRight);
  std::optional<std::uint64_t> last_up, right_read;
  for (const ReplayEntry& entry : entries) {
    if (entry.key == up) last_up = entry.read;
    if (entry.key == right && !right_read) right_read = entry.read;
  }
  check(last_up && right_read && *right_read > *last_up && *right_read - *last_up <= 2,
        "Right, pressed as the held Up is let go, is read within two steps of the last Up");
  if (!last_up || !right_read) return;
  // The hooks live here; the headless run calls its preparation at once.
  Replayer replayer(entries);
  std::optional<ReadTimes> times;
  run_headless({}, [&](HeadlessPlatform& platform, Services& services) {
    times.emplace(platform);
    services.keyboard.add_hook(replayer);
    services.keyboard.add_hook(*times);
  });
  const TimePoint up_time = times->times[*last_up];
  const TimePoint right_time = times->times[*right_read];
  std::cout << "Right was read " << to_seconds(right_time - up_time) * 1000 << " ms of game time after the last Up ("
            << *right_read - *last_up << " reads)\n";
}

// Grabs the window until it shows the picture or the time is up.
bool shows_picture(const std::string& window, const RgbPicture& expected, const std::string& path) {
  const auto start = WallClock::now();
  std::optional<WindowMatch> match;
  while (WallClock::now() - start < kQuestionLimit) {
    pause_for(250ms);
    if (const auto grabbed = grab(window, path)) {
      match = match_window(expected, *grabbed);
      if (match->matches()) return true;
    }
  }
  std::cout << (match ? match->summary(8) : std::string("no grab")) << '\n';
  return false;
}

}  // namespace

void check_game(const std::string& program, double unfocused_seconds) {
  const std::string scratch = make_scratch_folder("sdl_comforts_game").string();
  if (!check(!scratch.empty(), "a scratch folder is made")) return;
  set_environment(scratch);
  const std::string recording = scratch + "/recorded.txt";
  WindowManager manager;
  if (!check(manager.running(), "openbox runs")) return;
  OtherWindow other;
  ChildProcess game({program, "--record", recording}, true);
  const std::string window = find_game_window(game);
  if (!check(!window.empty(), "the game's window shows")) return;
  check(xdotool({"windowactivate", "--sync", window}), "the game's window has the focus");

  // Colour monitor, a key on the title, no instructions, level A, maze A.
  for (const char* key : {"y", "t", "n", "a", "a"}) {
    pause_for(kBetweenKeys);
    xdotool({"key", key});
  }
  pause_for(300ms);
  // Up held for 2 s into play, then let go and Right pressed at once.
  xdotool({"keydown", "Up"});
  pause_for(2s);
  xdotool({"keyup", "Up", "key", "Right"});
  pause_for(1s);

  check(xdotool({"windowactivate", "--sync", other.id()}), "another window takes the focus");
  pause_for(kSettle);
  check(window_title(window) == kPausedTitle, "without the focus the game stands still and its title says so");
  const auto away_start = grab(window, scratch + "/away_start.png");
  pause_for(std::chrono::milliseconds(static_cast<long>(unfocused_seconds * 1000)));
  const auto away_end = grab(window, scratch + "/away_end.png");
  const std::string score_before = away_start ? window_text(*away_start, kScoreRow, kScoreColumn, kScoreLength) : "";
  const std::string score_after = away_end ? window_text(*away_end, kScoreRow, kScoreColumn, kScoreLength) : "";
  std::cout << "score at the start and end of " << unfocused_seconds << " s without the focus: '" << score_before
            << "', '" << score_after << "'\n";
  check(away_start && away_end && away_start->rgb == away_end->rgb && score_before == score_after &&
            score_before.find('?') == std::string::npos,
        "nothing moves and no point is lost without the focus");

  check(xdotool({"windowactivate", "--sync", window}), "the game's window takes the focus back");
  pause_for(kSettle);
  check(window_title(window) == kTitle, "with the focus back the game goes on");
  const auto back = grab(window, scratch + "/back.png");
  pause_for(1s);
  const auto later = grab(window, scratch + "/later.png");
  check(back && later && back->rgb != later->rgb, "the picture shows the game going on");

  xdotool({"key", "alt+p"});
  pause_for(300ms);
  check(window_title(window) == kPausedTitle, "Alt+P pauses in play");
  xdotool({"key", "Left"});
  pause_for(300ms);
  xdotool({"key", "alt+p"});
  pause_for(300ms);
  check(window_title(window) == kTitle, "Alt+P again goes on");
  pause_for(500ms);
  xdotool({"key", "q"});
  pause_for(1s);

  // The recording replays headless to the very picture the window shows at
  // the play-again question.
  const auto entries = parse_replay(read_text(recording));
  const auto* keys = std::get_if<std::vector<ReplayEntry>>(&entries);
  if (check(keys != nullptr, "the recording reads back")) {
    bool left_read = false;
    for (const ReplayEntry& entry : *keys) left_read = left_read || entry.key == extended_key(scan::kLeft);
    check(!left_read, "the key typed while paused was not given to the game");
    check_held_key_reads(*keys);
  }
  const std::string headless_picture = scratch + "/headless.png";
  const Finished headless =
      run_to_end({program, "--headless", "--replay", recording, "--screenshot", headless_picture}, 20s);
  std::cout << "headless: " << headless.output;
  const auto expected = read_rgb_png(headless_picture);
  check(headless.ok && expected && shows_picture(window, *expected, scratch + "/window.png"),
        "the recording replays headless to the picture of the window at the play-again question");
  close_game(game, window);
  check(std::filesystem::exists(scratch + "/config/trundlepaths/trundlepaths.conf"),
        "the settings are written as the window closes");
  if (failures == 0) std::filesystem::remove_all(scratch);
  else std::cout << "the pictures and files are kept in " << scratch << '\n';
}

void check_settings(const std::string& program) {
  const std::string scratch = make_scratch_folder("sdl_comforts_settings").string();
  if (!check(!scratch.empty(), "a scratch folder is made")) return;
  set_environment(scratch);
  const std::filesystem::path file = scratch + "/config/trundlepaths/trundlepaths.conf";
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << "# the player's own words\nvolume = 70\nsomething_else = 3\n";
  WindowManager manager;
  if (!check(manager.running(), "openbox runs")) return;

  {
    ChildProcess game({program}, true);
    const std::string window = find_window(std::string("^") + kTitle + "$");
    if (!check(!window.empty(), "the game's window shows")) return;
    xdotool({"windowactivate", "--sync", window});
    pause_for(kSettle);
    xdotool({"key", "alt+minus"});
    pause_for(kSettle);
    const std::string after_volume = read_text(file);
    check(has_line(after_volume, "volume = 60") && has_line(after_volume, "# the player's own words") &&
              has_line(after_volume, "something_else = 3"),
          "Alt+Minus writes the volume at once, keeping the player's lines");
    xdotool({"key", "alt+m"});
    pause_for(kSettle);
    check(has_line(read_text(file), "mute = true"), "Alt+M writes the mute");
    xdotool({"key", "alt+Return"});
    pause_for(kSettle);
    check(has_line(read_text(file), "fullscreen = true"), "Alt+Enter writes the fullscreen");
    xdotool({"key", "alt+Return"});
    pause_for(kSettle);
    check(has_line(read_text(file), "fullscreen = false"), "Alt+Enter back writes the window");
    xdotool({"windowsize", window, "800", "600"});
    pause_for(kSettle);
    const std::string after_resize = read_text(file);
    check(has_line(after_resize, "window_width = 800") && has_line(after_resize, "window_height = 600"),
          "resizing the window writes its size");
    xdotool({"key", "alt+s"});
    // Two pictures, each on the disk before the next: on a busy machine
    // that takes a while.
    std::vector<std::filesystem::path> shots;
    for (const auto start = WallClock::now(); WallClock::now() - start < kQuestionLimit;) {
      pause_for(kSettle);
      shots.clear();
      if (std::filesystem::exists(scratch + "/pictures")) {
        for (const auto& entry : std::filesystem::directory_iterator(scratch + "/pictures")) shots.push_back(entry.path());
      }
      // The exact picture first, then its 4:3 one ("-" sorts before ".").
      std::sort(shots.begin(), shots.end(), [](const auto& a, const auto& b) { return a.string().size() < b.string().size(); });
      if (shots.size() == 2 && read_rgb_png(shots[0].string()) && read_rgb_png(shots[1].string())) break;
    }
    const std::string headless_picture = scratch + "/headless.png";
    const bool headless = run_to_end({program, "--headless", "--screenshot", headless_picture}, 20s).ok;
    const auto expected = read_rgb_png(headless_picture);
    const bool two = shots.size() == 2 && shots[1].string().ends_with("-4x3.png") &&
                     shots[0].string() == shots[1].string().substr(0, shots[1].string().size() - 8) + ".png";
    const auto saved = two ? read_rgb_png(shots[0].string()) : std::nullopt;
    check(headless && expected && saved && saved->width == expected->width && saved->height == expected->height &&
              saved->rgb == expected->rgb,
          "Alt+S saves a PNG of the game's picture in the pictures folder");
    // Beside it the picture as the 4:3 screen showed it, in whole pixels:
    // the start's 640 x 200 text screen at 3200 x 2400, each pixel 5 wide
    // and 12 high.
    const auto wide = two ? read_rgb_png(shots[1].string()) : std::nullopt;
    bool same = expected && wide && expected->width == 640 && expected->height == 200 && wide->width == 3200 &&
                wide->height == 2400;
    for (int y = 0; same && y < wide->height; ++y) {
      for (int x = 0; same && x < wide->width; ++x) same = wide->at(x, y) == expected->at(x / 5, y / 12);
    }
    check(same, "and beside it the same picture at 4:3, each pixel 5 wide and 12 high (" +
                    (wide ? std::to_string(wide->width) + " x " + std::to_string(wide->height) : "none") + ")");
    close_game(game, window);
    const std::string said = game.output();
    if (!check(two && said.find("screenshot saved to " + quoted_path(shots[0].string()) + " and, at 4:3, to " +
                                quoted_path(shots[1].string()) + "\n") != std::string::npos,
               "the game says where the screenshot went")) {
      std::cout << "it said: " << said;
    }
  }
  {
    ChildProcess game({program, "--no-focus-pause", "--volume", "20"}, true);
    const std::string window = find_window(std::string("^") + kTitle + "$");
    if (!check(!window.empty(), "the game's window shows again")) return;
    pause_for(kSettle);
    const auto picture = grab(window, scratch + "/second.png");
    check(picture && picture->width == 800 && picture->height == 600,
          "the next run opens the window at its remembered size");
    OtherWindow other;
    xdotool({"windowactivate", "--sync", other.id()});
    pause_for(kSettle);
    check(window_title(window) == kTitle, "with --no-focus-pause the game plays on without the focus");
    close_game(game, window);
    const std::string after = read_text(file);
    // Only what the player changes is written: the file names no focus_pause.
    check(has_line(after, "volume = 60") && !has_line(after, "focus_pause = false") &&
              !has_line(after, "volume = 20"),
          "options given for one run are not remembered");
  }
  {
    // A remembered size far beyond the 1280x1024 screen, and a resize from
    // outside far beyond it again: the window stays what the screen shows.
    std::ofstream(file) << "window_width = 16384\nwindow_height = 16384\n";
    ChildProcess game({program, "--mute"}, true);
    const std::string window = find_window(std::string("^") + kTitle + "$");
    if (!check(!window.empty(), "the game's window shows with a size larger than the screen")) return;
    pause_for(kSettle);
    const auto at_start = window_size(std::stoul(window));
    check(at_start && at_start->width <= 1280 && at_start->height <= 1024 && at_start->width >= 320,
          "a remembered size larger than the screen is cut to the screen");
    xdotool({"windowsize", window, "20000", "20000"});
    pause_for(kSettle);
    const auto after = window_size(std::stoul(window));
    check(after && after->width <= 1280 && after->height <= 1024,
          "a resize from outside beyond every screen goes back to what the screen shows");
    close_game(game, window);
    const std::string kept = read_text(file);
    check(kept.find("20000") == std::string::npos, "no size larger than a screen is remembered");
  }
  {
    // Two games at once on one file: B's Alt+M, then A's Alt+Minus. Each
    // writes what its own player changed, so both changes stay.
    std::ofstream(file) << "# two games\nvolume = 50\n";
    ChildProcess a({program}, true);
    const std::string window_a = output_of("timeout 20 xdotool search --sync --all --onlyvisible --pid " +
                                           std::to_string(a.pid()) + " --name '^" + kTitle + "$' | head -n 1");
    ChildProcess b({program}, true);
    const std::string window_b = output_of("timeout 20 xdotool search --sync --all --onlyvisible --pid " +
                                           std::to_string(b.pid()) + " --name '^" + kTitle + "$' | head -n 1");
    if (!check(!window_a.empty() && !window_b.empty() && window_a != window_b, "two games show a window each")) {
      std::cout << "windows: [" << window_a << "] [" << window_b << "]\n";
      return;
    }
    xdotool({"windowactivate", "--sync", window_b});
    pause_for(kSettle);
    xdotool({"key", "alt+m"});
    pause_for(kSettle);
    xdotool({"windowactivate", "--sync", window_a});
    pause_for(kSettle);
    xdotool({"key", "alt+minus"});
    pause_for(kSettle);
    close_game(a, window_a);
    close_game(b, window_b);
    const std::string both = read_text(file);
    if (!check(has_line(both, "# two games") && has_line(both, "volume = 40") && has_line(both, "mute = true") &&
                   both.find("mute = false") == std::string::npos,
               "two games at once keep each other's changes")) {
      std::cout << "the file holds:\n" << both;
    }
  }
  {
    // No folder for the settings at all: the first change is told once as
    // not kept, and the game plays on.
    const std::string home = getenv("HOME") ? getenv("HOME") : "";
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("HOME");
    ChildProcess game({program}, true);
    setenv("XDG_CONFIG_HOME", (scratch + "/config").c_str(), 1);
    if (!home.empty()) setenv("HOME", home.c_str(), 1);
    const std::string window = find_window(std::string("^") + kTitle + "$");
    if (!check(!window.empty(), "the game's window shows with neither HOME nor XDG_CONFIG_HOME")) return;
    xdotool({"windowactivate", "--sync", window});
    pause_for(kSettle);
    xdotool({"key", "alt+m"});
    pause_for(kSettle);
    xdotool({"key", "alt+minus"});
    pause_for(kSettle);
    close_game(game, window);
    const std::string said = game.output();
    const std::string line = "trundlepaths: the settings are not kept: neither $XDG_CONFIG_HOME nor $HOME is set\n";
    const std::size_t first = said.find(line);
    if (!check(first != std::string::npos && said.find(line, first + 1) == std::string::npos,
               "a change with no folder for the settings is told once as not kept")) {
      std::cout << "it said: " << said;
    }
  }
  {
    // Its stderr a pipe whose reader has gone: the game plays on past its
    // line after Alt+S and says with its status that a line was lost.
    ChildProcess game({"bash", "-c", "\"$0\" --mute 2>&1 >/dev/null | true; exit \"${PIPESTATUS[0]}\"", program},
                      false);
    const std::string window = find_window(std::string("^") + kTitle + "$");
    if (!check(!window.empty(), "the game's window shows with its stderr a pipe without reader")) return;
    xdotool({"windowactivate", "--sync", window});
    pause_for(kSettle);
    xdotool({"key", "alt+s"});
    pause_for(kSettle);
    check(game.running() && !find_window(std::string("^") + kTitle + "$").empty(),
          "the game plays on after a line into a pipe whose reader has gone");
    const bool asked = game.running() && ask_window_to_close(std::stoul(window));
    check(asked && game.wait_for_exit(10s) == exit_status::kOwnOutputFailed,
          "closing it ends the game with the status of a lost line, not by SIGPIPE");
  }
  if (failures == 0) std::filesystem::remove_all(scratch);
  else std::cout << "the files are kept in " << scratch << '\n';
}

}  // namespace tp::e2e
