// The real machine end to end, on a virtual X server: the window opens and
// shows the picture in its colours, real X key presses reach the keyboard as
// the game's key strings, a key wait sleeps, a beep reaches the sound device
// (SDL's disk driver), and closing the window stops the run with status 0.
// What the machine tells beside the game reaches the report it was given, in
// its own words, without the program's name.
// With "--no-display" it checks instead that a machine with no display is
// refused with a one-line hint to run headless.

#include <sys/resource.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <SDL.h>

#include "platform/sdl/sdl_platform.h"
#include "services/services.h"
#include "tests/support/check_log.h"
#include "tests/support/png_file.h"
#include "tests/support/shell.h"
#include "tests/support/text_files.h"
#include "tests/support/x_window.h"

namespace tp::e2e {

using namespace tp::testing;

namespace {

using namespace std::chrono_literals;

// A binary PPM as `import` writes it, with 8 or 16 bits a channel.
RgbPicture read_ppm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maximum = 0;
  RgbPicture image;
  in >> magic >> image.width >> image.height >> maximum;
  in.get();
  if (magic != "P6" || (maximum != 255 && maximum != 65535) || image.width <= 0 || image.height <= 0) return {};
  const std::size_t channels = 3 * static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
  const std::size_t bytes_each = maximum == 255 ? 1 : 2;
  std::vector<char> raw(channels * bytes_each);
  in.read(raw.data(), static_cast<std::streamsize>(raw.size()));
  if (!in) return {};
  image.rgb.resize(channels);
  // Of a 16-bit channel the high byte, sent first, is the 8-bit value.
  for (std::size_t i = 0; i < channels; ++i) image.rgb[i] = static_cast<unsigned char>(raw[i * bytes_each]);
  return image;
}

double cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void check_sound_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::int16_t> samples(bytes.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                           (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  }
  constexpr double kRate = 48'000;
  // The beep's cycles: rising crossings through zero, and how far apart.
  std::size_t first = 0, last = 0, rising = 0;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    if (samples[i - 1] < 0 && samples[i] >= 0) {
      if (rising == 0) first = i;
      last = i;
      ++rising;
    }
  }
  const double sounding_seconds = static_cast<double>(last - first) / kRate;
  const double hz = rising > 1 ? static_cast<double>(rising - 1) / sounding_seconds : 0.0;
  check(std::abs(hz - 800.25) < 2.0, "the beep reaches the sound device at 800 Hz (" + std::to_string(hz) + " Hz)");
  check(std::abs(sounding_seconds - 0.2197) < 0.005,
        "the beep lasts its 4 ticks (" + std::to_string(sounding_seconds * 1000) + " ms)");
}

int check_no_display() {
  try {
    SdlPlatform platform({});
    check(false, "a machine without a display is refused");
  } catch (const SdlUnavailable& refused) {
    const std::string message = refused.what();
    std::cout << "message: " << message << '\n';
    check(message.find("--headless") != std::string::npos, "the refusal says how to run headless");
    check(message.find('\n') == std::string::npos, "the refusal is one line");
    check(refused.exit_status == 1, "the refusal's exit status is 1");
  }
  return failures == 0 ? 0 : 1;
}

int check_window() {
  // A run that never gets its keys must not hang the test run.
  start_watchdog(45s);
  const std::string scratch = make_scratch_folder("sdl_e2e", std::filesystem::temp_directory_path()).string();
  const std::string sound_file = scratch + "/sound.raw";
  setenv("SDL_AUDIODRIVER", "disk", 0);
  setenv("SDL_DISKAUDIOFILE", sound_file.c_str(), 1);
  // A way that names none: the window chooses by itself, as when unset.
  setenv("TRUNDLEPATHS_PRESENT", "sideways", 1);
  std::vector<std::string> reported;
  {
    SdlPlatform platform({}, [&reported](const std::string& line) { reported.push_back(line); });
    const std::vector<std::string> told_at_start = {
        "TRUNDLEPATHS_PRESENT is 'sideways', not surface or renderer; the window chooses by itself"};
    check(reported == told_at_start, "a present way that names none is reported once, without the program's name");
    Services machine(platform);
    Screen& screen = machine.screen;
    check(platform.has_colour_graphics(), "the machine has colour graphics");
    check(platform.has_sound(), "the sound device opened (SDL_AUDIODRIVER=disk)");

    screen.enter_graphics_mode();
    screen.set_colours(1, 1);
    screen.clear_screen();
    screen.fill_box(100, 50, 219, 149, 1);
    machine.clock.sleep_until(machine.clock.now() + 300ms);
    check(platform.presented_version() == screen.picture().version, "the changed picture was presented in the wait");

    // The ball's pace: a change every 5 ms, far more often than the display
    // shows a picture.
    const std::uint64_t presents_before = platform.presents();
    const TimePoint busy_start = machine.clock.now();
    for (int step = 0; step < 100; ++step) {
      screen.plot_point(step, 190, 1 + step % 3);
      machine.clock.sleep_until(machine.clock.now() + 5ms);
    }
    const double refreshes = to_seconds(machine.clock.now() - busy_start) / to_seconds(platform.refresh_period());
    const auto presented = static_cast<double>(platform.presents() - presents_before);
    check(presented <= refreshes + 1, "at most one picture per display refresh (" + std::to_string(presented) +
                                          " in " + std::to_string(refreshes) + " refreshes)");
    screen.fill_box(0, 190, 99, 190, 0);
    // A refresh from the machine's own time: after a wake a little late the
    // game's clock still stands at the deadline it slept to, behind it.
    machine.clock.sleep_until(platform.now() + platform.refresh_period() + 2ms);
    check(platform.presented_version() == screen.picture().version, "a change shows within one refresh");

    const std::string window = output_of("xdotool search --sync --name '^TRUNDLEPATHS$' | head -n 1");
    check(!window.empty(), "a window titled TRUNDLEPATHS is open");
    const std::string shot = scratch + "/window.ppm";
    check(run_shell("import -window " + window + " ppm:" + shot), "the window can be grabbed");
    const RgbPicture image = read_ppm(shot);
    check(image.width == 960 && image.height == 720,
          "the window is 960 x 720 (" + std::to_string(image.width) + " x " + std::to_string(image.height) + ")");
    if (image.width == 960 && image.height == 720) {
      // Picture (160, 100) is the middle of the box; (5, 5) is background.
      check(image.at(480, 360) == Rgb{0x00, 0xAA, 0xAA}, "colour 1 shows cyan " + describe(image.at(480, 360)));
      check(image.at(15, 15) == Rgb{0x00, 0x00, 0xAA}, "the background shows blue " + describe(image.at(15, 15)));
      // The box's left edge, x 100, begins 300 window pixels in.
      check(image.at(299, 360) == Rgb{0x00, 0x00, 0xAA} && image.at(300, 360) == Rgb{0x00, 0xAA, 0xAA},
            "the picture fills the window, three window pixels to one");
    }

    check(run_shell("xdotool windowfocus --sync " + window), "the window takes the keyboard");
    check(run_shell("xdotool key --delay 30 Up shift+y q F1 Return KP_Left"), "keys sent through the X server");
    const std::vector<std::pair<KeyString, std::string>> expected = {
        {extended_key(scan::kUp), "cursor up"}, {"Y", "shift+y"},  {"q", "q"},
        {extended_key(scan::kF1), "F1"},        {"\r", "Enter"},   {extended_key(scan::kLeft), "keypad left"}};
    for (const auto& [key, name] : expected) {
      check(machine.keyboard.wait_for_key() == key, name + " arrives as its key string");
    }

    // A key wait of two seconds, the key coming from outside at its end.
    run_shell("sh -c 'sleep 2; xdotool key x' &");
    const double cpu_before = cpu_seconds();
    const auto wall_before = std::chrono::steady_clock::now();
    const KeyString key = machine.keyboard.wait_for_key();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_before).count();
    const double share = (cpu_seconds() - cpu_before) / wall * 100;
    check(key == "x", "the key after the wait arrives");
    check(share < 1.0, "a key wait uses under 1% of one core (" + std::to_string(share) + "% over " +
                           std::to_string(wall) + " s)");

    machine.speaker.beep();
    machine.clock.sleep_until(machine.clock.now() + 500ms);

    // The sound device goes away mid-game (as when a headset is unplugged):
    // the game plays on silently with the same timing. SDL numbers the first
    // device it opens 2.
    SDL_Event removed{};
    removed.type = SDL_AUDIODEVICEREMOVED;
    removed.adevice.which = 2;
    removed.adevice.iscapture = 0;
    SDL_PushEvent(&removed);
    machine.clock.sleep_until(machine.clock.now() + 50ms);
    check(!platform.has_sound(), "a sound device that goes away is let go");
    check(reported.size() == 2 && reported.back() == "the sound device went away; the game plays on silently",
          "the device's going is reported once (" + std::to_string(reported.size()) + " lines)");
    const TimePoint first_beep = machine.clock.now();
    machine.speaker.beep();
    machine.speaker.beep();
    check(machine.clock.now() - first_beep >= speaker_timing::ticks_to_duration(4),
          "without a sound device the beeps keep their length");

    check(ask_window_to_close(std::stoul(window)), "the window is asked to close");
    try {
      machine.keyboard.wait_for_key();
      check(false, "closing the window stops the run");
    } catch (const MachineStop& stop) {
      check(stop.exit_status == 0 && std::string_view(stop.what()) == "the window was closed",
            std::string("closing the window stops the run with status 0: ") + stop.what());
    }
  }
  check_sound_file(sound_file);
  std::filesystem::remove_all(scratch);
  return failures == 0 ? 0 : 1;
}

}  // namespace
}  // namespace tp::e2e

int main(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == "--no-display") return tp::e2e::check_no_display();
  return tp::e2e::check_window();
}
