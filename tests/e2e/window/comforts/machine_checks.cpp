// The machine's comforts checked from inside, the platform in this process
// and the keys typed into its window by xdotool.

#include <SDL.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/game_icon.h"
#include "checks.h"
#include "platform/sdl/sdl_platform.h"
#include "tests/support/png_file.h"
#include "tests/support/text_files.h"
#include "services/services.h"
#include "tests/support/x_properties.h"

namespace tp::e2e {

using namespace tp::testing;

namespace {

using namespace std::chrono_literals;
using WallClock = std::chrono::steady_clock;

constexpr Rgb kCyan{0x00, 0xAA, 0xAA};
constexpr Rgb kBlue{0x00, 0x00, 0xAA};
// The window's middle shows the box of colour 1, its corner the background.
constexpr int kBoxX = 480, kBoxY = 360, kCornerX = 15, kCornerY = 15;
// The play loop's step at level A: its own work and the delay.
constexpr auto kStep = 120ms;

struct Machine {
  SdlPlatform& platform;
  Services& services;
  std::string window;
  std::string scratch;
  void pass(Duration game_time) { services.clock.sleep_until(services.clock.now() + game_time); }
};

// The game's own thread: presenting's work is done by the driver's threads.
double thread_cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::optional<RgbPicture> grab(const std::string& window, const std::string& path) {
  if (!run_shell("import -window " + window + " png:" + path)) return std::nullopt;
  return read_rgb_png(path);
}

bool shows(const std::optional<RgbPicture>& picture, Rgb box, Rgb corner) {
  return picture && picture->width > kBoxX && picture->height > kBoxY && picture->at(kBoxX, kBoxY) == box &&
         picture->at(kCornerX, kCornerY) == corner;
}

void check_manners(const Machine& m) {
  const auto hints = size_hints(std::stoul(m.window));
  check(hints && hints->min_width == 320 && hints->min_height == 240,
        "the window cannot be made smaller than 320 x 240 (" +
            (hints ? std::to_string(hints->min_width) + " x " + std::to_string(hints->min_height) : "no hint") + ")");
  const GameIcon drawn = draw_game_icon();
  const auto icon = window_icon(std::stoul(m.window));
  bool same = icon && icon->width == drawn.size && icon->height == drawn.size;
  for (std::size_t i = 0; same && i < drawn.pixels.size(); ++i) {
    const Rgb c = drawn.palette[drawn.pixels[i]];
    same = icon->argb[i] == (0xFF000000u | std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b);
  }
  check(same, "the window's icon is the game's icon, pixel for pixel");
}

void check_hand_pause(Machine& m) {
  // Behind the game's back once it stands still: look at the window, type
  // a key, and let it go on.
  const std::string title_file = m.scratch + "/paused_title.txt";
  const std::string paused_picture = m.scratch + "/paused.png";
  run_shell("sh -c 'sleep 1; xdotool getwindowname " + m.window + " > " + title_file + "; import -window " +
            m.window + " png:" + paused_picture + "; xdotool key z; sleep 0.3; xdotool key alt+p' &");
  run_shell("xdotool key alt+p");
  const double cpu_before = thread_cpu_seconds();
  m.pass(100ms);
  const double cpu = thread_cpu_seconds() - cpu_before;
  // 100 ms of game time outlasted the script's second behind the game's back
  // only if the game's clock stood still meanwhile.
  check(std::filesystem::exists(title_file) && std::filesystem::exists(paused_picture),
        "the game's clock stood still while paused: its 100 ms ended after the look at the paused window");
  check(output_of("cat " + title_file) == "TRUNDLEPATHS - paused", "Alt+P pauses and the title says so");
  check(cpu < 0.013, "the paused wait sleeps: the game's thread used " + std::to_string(cpu) +
                         " s of processor time in the pause of more than a second");
  check(shows(read_rgb_png(paused_picture), Rgb{0x00, 0x55, 0x55}, Rgb{0x00, 0x00, 0x55}),
        "the paused picture is dimmed to half");
  check(!m.services.keyboard.has_waiting_key(), "a key typed while paused is not given to the game");
  check(window_title(m.window) == "TRUNDLEPATHS", "Alt+P again goes on and the title says so");
  m.pass(100ms);
  check(shows(grab(m.window, m.scratch + "/going_on.png"), kCyan, kBlue), "going on shows the picture as it is");
}

void check_held_key(Machine& m) {
  const KeyString up = extended_key(scan::kUp), right = extended_key(scan::kRight);
  std::atomic<bool> let_go{false};
  WallClock::time_point let_go_at{};
  std::thread hand([&] {
    run_shell("xdotool keydown Up");
    std::this_thread::sleep_for(2s);
    // Said before it happens, so no read after it counts as held.
    let_go_at = WallClock::now();
    let_go = true;
    run_shell("xdotool keyup Up key Right");
  });
  // The play loop: a step, then one poll of the keyboard.
  std::vector<KeyString> reads;
  std::size_t most_waiting_while_held = 0;
  WallClock::time_point right_at{};
  for (int step = 0; step < 100 && (reads.empty() || reads.back() != right); ++step) {
    m.pass(kStep);
    reads.push_back(m.services.keyboard.read_key());
    if (!let_go) most_waiting_while_held = std::max(most_waiting_while_held, m.services.keyboard.keys_waiting());
    if (reads.back() == right) right_at = WallClock::now();
  }
  hand.join();
  std::size_t ups = 0, last_up = 0, right_read = 0;
  for (std::size_t i = 0; i < reads.size(); ++i) {
    if (reads[i] == up) {
      ++ups;
      last_up = i;
    }
    if (reads[i] == right) right_read = i;
  }
  check(ups > 1, "holding Up steers: its repeats reach the game (" + std::to_string(ups) + " reads of Up)");
  check(most_waiting_while_held == 0, "a held key never queues behind itself (" +
                                          std::to_string(most_waiting_while_held) + " keys left after a read)");
  check(right_read > last_up && right_read - last_up <= 2,
        "Right, pressed as Up is let go, is read within two steps of the last Up (" +
            (right_read > last_up ? std::to_string(right_read - last_up) + " reads" : std::string("not read")) + ")");
  if (right_read > 0) {
    std::cout << "Right was read " << std::chrono::duration<double, std::milli>(right_at - let_go_at).count()
              << " ms after Up was let go\n";
  }
}

void check_hotkeys(Machine& m, const std::vector<WindowSettings>& changes, const std::vector<std::uint64_t>& shots) {
  const std::size_t changes_before = changes.size();
  const std::optional<RgbPicture> picture_before = grab(m.window, m.scratch + "/before_hotkeys.png");
  run_shell("xdotool key --delay 30 alt+minus");
  m.pass(100ms);
  check(window_title(m.window) == "TRUNDLEPATHS - volume 40", "Alt+Minus says the new volume in the title");
  run_shell("xdotool key --delay 30 alt+minus alt+equal alt+KP_Add alt+KP_Subtract alt+m alt+s");
  m.pass(200ms);
  check(window_title(m.window) == "TRUNDLEPATHS - sound off", "Alt+M says the sound is off in the title");
  const std::optional<RgbPicture> picture_after = grab(m.window, m.scratch + "/after_hotkeys.png");
  check(picture_before && picture_after && picture_before->width == picture_after->width &&
            picture_before->height == picture_after->height && picture_before->rgb == picture_after->rgb,
        "the game's picture stays as it was, pixel for pixel, while the title speaks");
  std::vector<std::pair<int, bool>> seen;
  for (std::size_t i = changes_before; i < changes.size(); ++i) seen.emplace_back(changes[i].volume, changes[i].mute);
  const std::vector<std::pair<int, bool>> expected = {{40, false}, {30, false}, {40, false},
                                                      {50, false}, {40, false}, {40, true}};
  check(seen == expected, "Alt+Minus, Alt+Plus and their keypad keys step the volume by 10, Alt+M mutes, each "
                          "reported as it happens (" + std::to_string(seen.size()) + " changes)");
  check(m.platform.current().volume == 40 && m.platform.current().mute, "the machine's settings say so");
  check(shots.size() == 1 && shots.front() == m.services.screen.picture().version,
        "Alt+S hands over the game's picture once");
  check(!m.services.keyboard.has_waiting_key(), "the game sees none of the hotkeys, nor what they type");
  run_shell("xdotool key alt+m");
  m.pass(100ms);
  check(!m.platform.current().mute && m.platform.has_sound(), "Alt+M again turns the sound back on");
  check(window_title(m.window) == "TRUNDLEPATHS - sound on", "and the title says so");
  // A step up from 100 changes nothing, and reports nothing.
  const std::size_t before_limit = changes.size();
  run_shell("xdotool key --delay 30 alt+plus alt+plus alt+plus alt+plus alt+plus alt+plus alt+plus");
  m.pass(100ms);
  std::vector<int> stepped_to;
  for (std::size_t i = before_limit; i < changes.size(); ++i) stepped_to.push_back(changes[i].volume);
  check(m.platform.current().volume == 100 && stepped_to == std::vector<int>{50, 60, 70, 80, 90, 100},
        "seven steps up from 40 stop at 100 (" + std::to_string(m.platform.current().volume) + ")");
  check(window_title(m.window) == "TRUNDLEPATHS - volume 100", "the title says the volume is at its end");
  // The note goes after a moment, while the game waits on its own.
  m.pass(2100ms);
  check(window_title(m.window) == "TRUNDLEPATHS", "after a moment the title is the game's name again");
}

void check_pointer(Machine& m) {
  run_shell("xdotool mousemove --window " + m.window + " 200 200");
  m.pass(100ms);
  check(SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE, "a moving pointer shows over the window");
  m.pass(2300ms);
  check(SDL_ShowCursor(SDL_QUERY) == SDL_DISABLE, "the pointer hides after 2 s without movement");
  run_shell("xdotool mousemove --window " + m.window + " 300 300 key alt+Return");
  m.pass(200ms);
  check(m.platform.current().fullscreen && SDL_ShowCursor(SDL_QUERY) == SDL_DISABLE,
        "in fullscreen the pointer hides at once, moved or not");
  run_shell("xdotool key alt+Return mousemove --window " + m.window + " 200 200");
  m.pass(200ms);
  check(!m.platform.current().fullscreen && SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE,
        "back in the window a moved pointer shows again");
}

}  // namespace

void check_machine() {
  const std::string scratch = make_scratch_folder("sdl_comforts_machine").string();
  if (!check(!scratch.empty(), "a scratch folder is made")) return;
  setenv("SDL_AUDIODRIVER", "disk", 0);
  setenv("SDL_DISKAUDIOFILE", (scratch + "/sound.raw").c_str(), 1);
  std::vector<WindowSettings> changes;
  {
    SdlPlatform::Options options;
    options.icon = icon_of(draw_game_icon().picture());
    SdlPlatform platform(options);
    Services services(platform);
    std::vector<std::uint64_t> shots;
    platform.on_settings_changed([&](const WindowSettings& now) { changes.push_back(now); });
    platform.on_screenshot([&](const PictureView& picture) { shots.push_back(picture.version); });
    Screen& screen = services.screen;
    screen.enter_graphics_mode();
    screen.set_colours(1, 1);
    screen.clear_screen();
    screen.fill_box(100, 50, 219, 149, 1);
    services.clock.sleep_until(services.clock.now() + 300ms);
    Machine m{platform, services, find_window("^TRUNDLEPATHS$"), scratch};
    if (!check(!m.window.empty(), "a window titled TRUNDLEPATHS is open")) return;
    check(run_shell("xdotool windowfocus --sync " + m.window), "the window takes the keyboard");

    check_manners(m);
    check_hand_pause(m);
    check_held_key(m);
    check_hotkeys(m, changes, shots);
    check_pointer(m);
    changes.clear();
  }
  // The run takes the last settings from current() before it closes the
  // machine: nothing is called back from a destructor.
  check(changes.empty(), "closing the machine calls nothing back");

  // Started muted, the machine opens no sound device until Alt+M asks for sound.
  SdlPlatform::Options muted;
  muted.settings.mute = true;
  SdlPlatform platform(muted);
  Services services(platform);
  check(!platform.has_sound(), "started muted, no sound device is open");
  services.clock.sleep_until(services.clock.now() + 200ms);
  const std::string window = find_window("^TRUNDLEPATHS$");
  run_shell("xdotool windowfocus --sync " + window + " key alt+m");
  services.clock.sleep_until(services.clock.now() + 100ms);
  check(platform.has_sound() && !platform.current().mute, "Alt+M opens the sound device");
  std::filesystem::remove_all(scratch);
}

}  // namespace tp::e2e
