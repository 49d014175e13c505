// A game played by a game controller alone in the real window on a virtual X
// server: SDL's virtual joystick stands in for the pad, plugged in after the
// window opened as a player plugs one in. It answers the questions, picks the
// level and the maze by moving the choice the window's title shows, steers
// maze A to the goal with the D-pad and the stick, brushes Back without
// leaving, and is unplugged and plugged in again in the middle of the maze,
// which stops the game and lets it go on. At the perfect rating the window's
// picture is compared pixel for pixel with the headless picture of the keys
// a keyboard player types, and the game's recording must hold exactly those
// keys. A second game is left by holding Back.
//
//   sdl_pad_e2e PROGRAM XDOTOOL IMPORT [pace=PERCENT] [mapped]
//
// With a pace the window plays at that pace: the recording is the same. It
// tells how fast the ball went in real time, for the record; that is
// measured, never checked. With "mapped" the pad is a plain joystick that
// SDL knows no mapping for, until the player's file named in
// SDL_GAMECONTROLLERCONFIG_FILE gives it one.
//
// Run under xvfb-run. On failure the pictures stay in the scratch folder
// named in the output.

#include <SDL.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "frontend/program.h"
#include "maze/maze_search.h"
#include "outputs/recorder.h"
#include "platform/sdl/sdl_platform.h"
#include "replay/replay_file.h"
#include "tests/support/check_log.h"
#include "tests/support/child_process.h"
#include "tests/support/png_file.h"
#include "tests/support/text_files.h"
#include "tests/support/window_match.h"

namespace tp::e2e {

using namespace tp::testing;

namespace {

using namespace std::chrono_literals;

constexpr auto kWholeCheckLimit = 120s;
constexpr std::size_t kMismatchesShown = 8;
// Time for a pad's change to reach the game, and for the window to show it.
constexpr auto kSettle = 60ms;
// Long enough that the title shows the pause; the game's clock stands still.
constexpr auto kUnplugged = 1200ms;
// Back brushed for this many steps of level E (22 ms each at the full pace,
// 44 ms at half) is well under half a second; held for the second many steps
// of level A (120 ms each at the full pace) it is well over.
constexpr std::uint64_t kBrushSteps = 8;
constexpr std::uint64_t kHoldSteps = 6;

struct Tools {
  std::string program, xdotool, import, scratch, window;
  int pace = 100;
  bool mapped = false;
};

// The plain joystick's buttons, in its own order, and its mapping as a
// player writes it for SDL.
constexpr SDL_GameControllerButton kPlainButtons[] = {
    SDL_CONTROLLER_BUTTON_A,       SDL_CONTROLLER_BUTTON_B,         SDL_CONTROLLER_BUTTON_BACK,
    SDL_CONTROLLER_BUTTON_START,   SDL_CONTROLLER_BUTTON_DPAD_UP,   SDL_CONTROLLER_BUTTON_DPAD_DOWN,
    SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT};
constexpr char kPlainName[] = "stand-in plain joystick";
constexpr char kPlainMapping[] =
    ",stand-in plain joystick,a:b0,b:b1,back:b2,start:b3,dpup:b4,dpdown:b5,dpleft:b6,dpright:b7,leftx:a0,lefty:a1,"
    "platform:Linux,";

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

std::string window_title(const Tools& tools) {
  return first_line(run_to_end({tools.xdotool, "getwindowname", tools.window}, 10s).output);
}

// SDL's virtual joystick as a game controller: its buttons and axes in the
// order of SDL's own game controller buttons and axes.
class VirtualPad {
 public:
  explicit VirtualPad(bool plain) : plain_(plain) {}
  void plug_in() {
    SDL_VirtualJoystickDesc pad{};
    pad.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    if (plain_) {
      pad.type = SDL_JOYSTICK_TYPE_UNKNOWN;
      pad.naxes = 2;
      pad.nbuttons = static_cast<Uint16>(std::size(kPlainButtons));
      pad.vendor_id = 0x1234;
      pad.product_id = 0x5678;
      pad.name = kPlainName;
    } else {
      pad.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
      pad.naxes = SDL_CONTROLLER_AXIS_MAX;
      pad.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
      pad.name = "stand-in pad";
    }
    index_ = SDL_JoystickAttachVirtualEx(&pad);
  }
  // The plain joystick's SDL name for its kind, to map it by.
  std::string guid() const {
    char text[33];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(device_index()), text, sizeof text);
    return text;
  }
  bool plugged() const { return index_ >= 0; }
  // Opened on the game's thread, once the window has seen the pad come.
  bool open() {
    joystick_ = SDL_JoystickOpen(device_index());
    return joystick_ != nullptr;
  }
  void unplug() {
    if (joystick_) SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    SDL_JoystickDetachVirtual(device_index());
    index_ = -1;
  }
  void set(SDL_GameControllerButton button, bool down) {
    if (!joystick_) return;
    int index = button;
    if (plain_) index = static_cast<int>(std::find(std::begin(kPlainButtons), std::end(kPlainButtons), button) -
                                         std::begin(kPlainButtons));
    SDL_JoystickSetVirtualButton(joystick_, index, down ? 1 : 0);
  }
  void stick(Sint16 x, Sint16 y) {
    if (!joystick_) return;
    SDL_JoystickSetVirtualAxis(joystick_, plain_ ? 0 : SDL_CONTROLLER_AXIS_LEFTX, x);
    SDL_JoystickSetVirtualAxis(joystick_, plain_ ? 1 : SDL_CONTROLLER_AXIS_LEFTY, y);
  }

 private:
  int device_index() const {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickIsVirtual(i)) return i;
    }
    return -1;
  }
  bool plain_;
  int index_ = -1;
  SDL_Joystick* joystick_ = nullptr;
};

// The GUID SDL gives the plain joystick: from a joystick attached once, with
// SDL up for joysticks alone, before the window brings its game controllers up
// with the mapping.
std::string plain_joystick_guid() {
  SDL_InitSubSystem(SDL_INIT_JOYSTICK);
  VirtualPad probe(true);
  probe.plug_in();
  const std::string guid = probe.plugged() ? probe.guid() : std::string();
  probe.unplug();
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  return guid;
}

constexpr SDL_GameControllerButton kDpad[] = {SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN,
                                              SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT};

// The stick's throw for a cursor key's direction, well beyond the dead zone.
std::pair<Sint16, Sint16> stick_for(const KeyString& key) {
  constexpr Sint16 kFar = 30000;
  switch (static_cast<unsigned char>(key.at(1))) {
    case scan::kUp: return {0, -kFar};
    case scan::kDown: return {0, kFar};
    case scan::kLeft: return {-kFar, 0};
    default: return {kFar, 0};
  }
}

SDL_GameControllerButton dpad_for(const KeyString& key) {
  switch (static_cast<unsigned char>(key.at(1))) {
    case scan::kUp: return kDpad[0];
    case scan::kDown: return kDpad[1];
    case scan::kLeft: return kDpad[2];
    default: return kDpad[3];
  }
}

// The player with the pad: a machine between the game and the window that
// works the pad at each of the game's waits, as the game's screen asks, and
// leaves the rest to the window.
class PadPlayer : public Platform {
 public:
  PadPlayer(SdlPlatform& window, Tools tools, VirtualPad& pad) : window_(window), tools_(std::move(tools)), pad_(pad) {}

  void watch(Services& services) { services_ = &services; }
  // The keyboard player's keys, read by read, for the check afterwards.
  const std::vector<ReplayEntry>& keyboard_keys() const { return keys_; }
  std::uint64_t perfect_question_read() const { return perfect_question_read_; }

  void attach(KeySink& keys, const PictureSource& picture) override { window_.attach(keys, picture); }
  TimePoint now() override { return window_.now(); }
  bool has_colour_graphics() override { return window_.has_colour_graphics(); }
  void start_tone(const Tone& tone) override { window_.start_tone(tone); }
  void silence(TimePoint at) override { window_.silence(at); }
  void reading(const ReadMode& mode) override {
    mode_ = mode;
    window_.reading(mode);
  }

  void wait_for_key() override {
    switch (mode_.kind) {
      case ReadMode::Kind::yes_no: return answer_question();
      case ReadMode::Kind::any_key: return tap(SDL_CONTROLLER_BUTTON_A, " ");
      case ReadMode::Kind::level_letter:
        return choose(games_ == 0 ? 4 : 0, games_ == 0 ? "level E EXPERT" : "level A NOVICE", games_ == 0 ? "e" : "a");
      case ReadMode::Kind::maze_letter:
        return choose(games_ == 0 ? 1 : 0, games_ == 0 ? "maze A ROCKING HORSE" : "maze Z MULTI-LEVEL MAZE",
                      games_ == 0 ? "a" : "z");
      case ReadMode::Kind::play: return first_move();
      case ReadMode::Kind::none: return window_.wait_for_key();
    }
  }

  void wait_until(TimePoint deadline) override {
    if (mode_.kind == ReadMode::Kind::play) steer();
    window_.wait_until(deadline);
  }

 private:
  std::uint64_t next_read() const { return services_->keyboard.reads_made(); }
  void settle() { window_.wait_until(window_.now() + std::chrono::duration_cast<Duration>(kSettle)); }
  void expect_key(const KeyString& key) { keys_.push_back({next_read(), key}); }

  // A button pressed until the window has given its key, then let go.
  void tap(SDL_GameControllerButton button, const KeyString& key) {
    expect_key(key);
    pad_.set(button, true);
    window_.wait_for_key();
    pad_.set(button, false);
    settle();
  }

  void answer_question() {
    if (question_ == 0) {
      tap(SDL_CONTROLLER_BUTTON_A, "y");  // a colour monitor
    } else if (question_ == 1) {
      tap(SDL_CONTROLLER_BUTTON_B, "n");  // no instructions
    } else if (question_ == 2) {
      perfect_question_read_ = next_read();
      compare_with_headless();
      games_ = 1;
      tap(SDL_CONTROLLER_BUTTON_A, "y");  // another game
    } else {
      tap(SDL_CONTROLLER_BUTTON_B, "n");  // and leave
    }
    ++question_;
  }

  // The choice moved down `steps` letters, shown in the title, and taken.
  void choose(int steps, const std::string& shown, const KeyString& key) {
    settle();
    const std::string first = window_title(tools_);
    check(first.find(std::string(" ") + mode_.choices.front().letter + " " + mode_.choices.front().label) !=
              std::string::npos,
          "the title shows the menu's first letter as it waits: \"" + first + "\"");
    // Down on the D-pad and on the stick by turns.
    for (int step = 0; step < steps; ++step) {
      if (step % 2) {
        pad_.stick(0, stick_for(extended_key(scan::kDown)).second);
      } else {
        pad_.set(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
      }
      settle();
      pad_.stick(0, 0);
      pad_.set(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
      settle();
    }
    const std::string title = window_title(tools_);
    check(title == "TRUNDLEPATHS - " + shown, "the title shows the choice: \"" + title + "\"");
    tap(SDL_CONTROLLER_BUTTON_A, key);
  }

  // The first key of a single maze starts it: the way to the goal is found
  // on the maze as drawn, and its first direction pressed on the D-pad.
  void first_move() {
    if (games_ > 0) {
      // The multi-level game sets off by itself; this only happens if it
      // does not, and then the check has failed.
      check(false, "the multi-level game waits for no key");
      tap(SDL_CONTROLLER_BUTTON_A, " ");
      return;
    }
    Screen maze = services_->screen;
    maze.draw_circle(42, 157, 1, 0);
    const auto way = solve_maze(maze);
    if (!check(way.has_value(), "maze A has a way to the goal")) return;
    const std::uint64_t first = next_read();
    first_play_read_ = first;
    play_started_ = std::chrono::steady_clock::now();
    moves_ = solution_keys(*way, first);
    const KeyString key = moves_.at(first);
    moves_.erase(first);
    expect_key(key);
    pad_.set(dpad_for(key), true);
    held_ = dpad_for(key);
    window_.wait_for_key();
    if (check(moves_.size() > 4, "maze A takes turns")) unplug_at_ = std::next(moves_.begin(), moves_.size() / 2)->first;
    brush_at_ = first + 5;
  }

  // Before the step whose read a key is due at, the pad is moved to it: every
  // other turn by the D-pad, the rest by the stick.
  void steer() {
    const std::uint64_t read = next_read();
    if (games_ > 0) return hold_back(read);
    if (read == brush_at_) pad_.set(SDL_CONTROLLER_BUTTON_BACK, true);
    if (read == brush_at_ + kBrushSteps) pad_.set(SDL_CONTROLLER_BUTTON_BACK, false);
    if (read == unplug_at_ && unplug_at_ != 0) {
      unplug_at_ = 0;
      unplug_and_plug_in();
    }
    const auto due = moves_.find(read);
    if (due == moves_.end()) return;
    const KeyString key = due->second;
    moves_.erase(due);
    expect_key(key);
    if (held_) pad_.set(*held_, false);
    held_.reset();
    pad_.stick(0, 0);
    if (turns_++ % 2) {
      const auto [x, y] = stick_for(key);
      pad_.stick(x, y);
    } else {
      pad_.set(dpad_for(key), true);
      held_ = dpad_for(key);
    }
  }

  // The pad goes away in the middle of the maze: the game stops (the title
  // says so) until it comes again, and nothing it held is held after.
  void unplug_and_plug_in() {
    const auto steps = static_cast<double>(next_read() - first_play_read_);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - play_started_).count();
    std::cout << "at pace " << tools_.pace << "%, level E: the ball rolled " << steps << " pixels in " << seconds
              << " s of real time, " << steps / seconds << " pixels a second\n";
    const TimePoint before = window_.now();
    pad_.unplug();
    held_.reset();
    std::thread plug_again([this] {
      std::this_thread::sleep_for(kUnplugged);
      const std::string title = window_title(tools_);
      check(title == "TRUNDLEPATHS - paused", "the title says the game is paused while the pad is away: \"" + title + "\"");
      pad_.plug_in();
    });
    // The window's wait goes on only once the pad is back.
    window_.wait_until(before + std::chrono::duration_cast<Duration>(kSettle));
    plug_again.join();
    check(pad_.plugged() && pad_.open(), "the pad is there again");
    check(window_.now() - before < std::chrono::duration_cast<Duration>(kUnplugged) / 2,
          "the game's clock stood still while the pad was away");
    settle();
    const std::string title = window_title(tools_);
    check(title == "TRUNDLEPATHS", "the title no longer says paused once the pad is back: \"" + title + "\"");
  }

  // The second game's multi-level maze is left by holding Back.
  void hold_back(std::uint64_t read) {
    if (hold_from_ == 0) {
      hold_from_ = read;
      pad_.set(SDL_CONTROLLER_BUTTON_BACK, true);
    }
    if (read == hold_from_ + kHoldSteps) pad_.set(SDL_CONTROLLER_BUTTON_BACK, false);
  }

 private:
  void compare_with_headless() {
    settle();
    settle();
    const std::string replay = tools_.scratch + "/keyboard.txt";
    const std::string headless = tools_.scratch + "/headless.png";
    {
      std::ofstream out(replay);
      out << kReplayHeader << '\n';
      for (const ReplayEntry& entry : keys_) out << replay_line(entry);
    }
    const auto expected = picture_of_headless_run(
        {tools_.program, "--headless", "--replay", replay, "--screenshot", headless}, headless,
        "reads " + std::to_string(next_read()) + ";", "the headless run of the keyboard's keys stops at the question");
    if (!expected) return;
    const std::string grab = tools_.scratch + "/window.png";
    std::filesystem::remove(grab);
    std::optional<RgbPicture> shown;
    if (run_to_end({tools_.import, "-window", tools_.window, "png:" + grab}, 10s).ok) shown = read_rgb_png(grab);
    if (!check(shown.has_value(), "the window's picture is grabbed at the perfect rating")) return;
    const WindowMatch match = match_window(*expected, *shown);
    check(match.matches(), "the window shows the headless picture at the perfect rating: " +
                               match.summary(kMismatchesShown));
  }

  SdlPlatform& window_;
  Tools tools_;
  VirtualPad& pad_;
  Services* services_ = nullptr;
  ReadMode mode_;
  std::vector<ReplayEntry> keys_;
  std::map<std::uint64_t, KeyString> moves_;
  std::optional<SDL_GameControllerButton> held_;
  int question_ = 0;
  int games_ = 0;
  int turns_ = 0;
  std::uint64_t brush_at_ = 0;
  std::uint64_t unplug_at_ = 0;
  std::uint64_t hold_from_ = 0;
  std::uint64_t perfect_question_read_ = 0;
  std::uint64_t first_play_read_ = 0;
  std::chrono::steady_clock::time_point play_started_;
};

int run_check(Tools tools) {
  start_watchdog(kWholeCheckLimit);
  tools.scratch = make_scratch_folder("sdl_pad_e2e", std::filesystem::temp_directory_path()).string();
  if (!check(!tools.scratch.empty(), "a scratch folder is made")) return 1;
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const std::string recording = tools.scratch + "/recorded.txt";
  std::uint64_t perfect_read = 0;
  if (tools.mapped) {
    const std::string guid = plain_joystick_guid();
    if (!check(!guid.empty(), "the plain joystick has a GUID")) return 1;
    const std::string mappings = tools.scratch + "/mappings.txt";
    std::ofstream(mappings) << "# the player's own\n" << guid << kPlainMapping << '\n';
    setenv("SDL_GAMECONTROLLERCONFIG_FILE", mappings.c_str(), 1);
  }
  {
    SdlPlatform::Options options;
    options.settings.mute = true;
    options.settings.focus_pause = false;
    options.settings.pace = tools.pace;
    SdlPlatform window(options);
    const Finished search = run_to_end({tools.xdotool, "search", "--sync", "--name", "^TRUNDLEPATHS$"}, 20s);
    tools.window = first_line(search.output);
    if (!check(search.ok && !tools.window.empty(), "a window titled TRUNDLEPATHS is open")) return 1;

    VirtualPad pad(tools.mapped);
    pad.plug_in();
    if (!pad.plugged()) std::cout << "SDL: " << SDL_GetError() << '\n';
    if (!check(pad.plugged(), "SDL's virtual joystick is plugged in")) return 1;
    PadPlayer player(window, tools, pad);
    ProgramRun run(player);
    player.watch(run.services());
    // The window sees the pad come as it waits.
    window.wait_until(window.now() + std::chrono::duration_cast<Duration>(kSettle));
    if (!check(pad.open(), "the pad opens")) return 1;

    auto made = Recorder::create(recording);
    if (!check(std::holds_alternative<std::unique_ptr<Recorder>>(made), "the recording is made")) return 1;
    Recorder& recorder = *std::get<std::unique_ptr<Recorder>>(made);
    run.services().keyboard.add_hook(recorder);
    const ProgramStop stop = run.run();
    check(stop.exit_status == 0, "the game ends as the player leaves: " + stop.reason);
    check(!recorder.finish().has_value(), "the recording is written");

    // Everything up to the perfect rating's question is the keyboard's.
    perfect_read = player.perfect_question_read();
    const auto parsed = parse_replay(read_text(recording));
    const auto* entries = std::get_if<std::vector<ReplayEntry>>(&parsed);
    if (check(entries != nullptr, "the recording reads back")) {
      std::vector<ReplayEntry> first_game, after;
      for (const ReplayEntry& entry : *entries) (entry.read < perfect_read ? first_game : after).push_back(entry);
      std::vector<ReplayEntry> keyboard;
      for (const ReplayEntry& entry : player.keyboard_keys()) {
        if (entry.read < perfect_read) keyboard.push_back(entry);
      }
      check(!keyboard.empty() && first_game == keyboard,
            "the recording of the pad's game equals the keyboard's keys, read by read");
      std::vector<KeyString> second;
      for (const ReplayEntry& entry : after) second.push_back(entry.key);
      check(second == std::vector<KeyString>{"y", "a", "z", "q", "n"},
            "the second game: yes, level A, the multi-level game, a quit by Back, and no");
    }
  }
  return checks_ended(tools.scratch, "the pictures and the recording are kept in " + tools.scratch);
}

}  // namespace
}  // namespace tp::e2e

int main(int argc, char** argv) {
  const std::string usage = "sdl_pad_e2e PROGRAM XDOTOOL IMPORT [pace=PERCENT] [mapped]";
  if (argc < 4) return tp::testing::called_as(argc, 4, usage) ? 0 : 2;
  tp::e2e::Tools tools{argv[1], argv[2], argv[3], {}, {}};
  for (int i = 4; i < argc; ++i) {
    const std::string word = argv[i];
    if (word.starts_with("pace=")) {
      tools.pace = std::atoi(word.c_str() + 5);
    } else if (word == "mapped") {
      tools.mapped = true;
    } else {
      std::cerr << "usage: " << usage << '\n';
      return 2;
    }
  }
  return tp::e2e::run_check(tools);
}
