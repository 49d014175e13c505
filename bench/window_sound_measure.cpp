// The game in a real window with its sound, telling when each tone was due:
//
//   window_sound_measure LOG RECORDING
//
// Plays the game in a window as a player does (the keys come from the
// keyboard, xdotool in scripts/measure_window_sound.sh) until the player
// leaves it, and writes to LOG a line for every tone the game gave the
// machine, with its game time and where game time 0 stood on the monotonic
// clock as it was given, and a line at every start of play; the keys it read
// go to RECORDING, a replay of the same game for the headless machine. The
// script holds a recording of the sound device, timed on the same clock,
// against these times.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "frontend/program.h"
#include "platform/sdl/sdl_platform.h"
#include "play/game_state.h"
#include "replay/replay_file.h"
#include "services/machine_stop.h"
#include "services/services.h"

namespace tp::bench {
namespace {

// Nanoseconds on the steady clock, which is the monotonic one.
std::int64_t steady_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The window passed through, noting the tones and the starts of play.
class ToneLog : public Platform {
 public:
  ToneLog(Platform& inner, std::ostream& log) : inner_(inner), log_(log) {}

  void attach(KeySink& keys, const PictureSource& picture) override { inner_.attach(keys, picture); }
  TimePoint now() override { return inner_.now(); }
  void wait_until(TimePoint deadline) override { inner_.wait_until(deadline); }
  void wait_for_key() override { inner_.wait_for_key(); }
  void start_tone(const Tone& tone) override {
    inner_.start_tone(tone);
    log_ << "tone " << tone.start.count() << ' ' << tone.length.count() << ' ' << tone.frequency_hz << ' ' << zero_ns()
         << '\n';
  }
  void silence(TimePoint at) override {
    inner_.silence(at);
    log_ << "silence " << at.count() << ' ' << zero_ns() << '\n';
  }
  bool has_colour_graphics() override { return inner_.has_colour_graphics(); }
  void reading(const ReadMode& mode) override {
    inner_.reading(mode);
    if (mode.kind == ReadMode::Kind::play) log_ << "play " << inner_.now().count() << ' ' << zero_ns() << '\n';
  }

 private:
  // Where game time 0 stands on the monotonic clock now: it moves only
  // while the game's clock stands still.
  std::int64_t zero_ns() {
    const std::int64_t before = steady_ns();
    const std::int64_t game = inner_.now().count();
    const std::int64_t after = steady_ns();
    return before + (after - before) / 2 - game;
  }

  Platform& inner_;
  std::ostream& log_;
};

// Every key a read returned, as a replay has it.
class KeyRecorder : public KeyReadHook {
 public:
  std::optional<KeyString> supply(std::uint64_t, ReadKind) override { return std::nullopt; }
  void returned(std::uint64_t read, ReadKind, const KeyString& key) override {
    if (!key.empty()) text_ += replay_line(ReplayEntry{read, key});
  }
  std::string text() const { return replay_header_text() + text_; }

 private:
  std::string text_;
};

int measure(const std::string& log_path, const std::string& recording_path) {
  std::ofstream log(log_path);
  if (!log) {
    std::cerr << "window_sound_measure: cannot write '" << log_path << "'\n";
    return 2;
  }
  KeyRecorder recorder;
  int status = 0;
  try {
    // The keys come while the virtual display does what it will with the focus.
    SdlPlatform::Options options;
    options.settings.focus_pause = false;
    SdlPlatform platform(options);
    if (!platform.has_sound()) std::cerr << "window_sound_measure: no sound device\n";
    ToneLog logged(platform, log);
    Services services(logged);
    services.keyboard.add_hook(recorder);
    GameState game;
    run_program(game, services);
  } catch (const SdlUnavailable& unavailable) {
    std::cerr << "window_sound_measure: " << unavailable.what() << '\n';
    return unavailable.exit_status;
  } catch (const MachineStop& stop) {
    // The player's leaving is the end of the measured game.
    if (stop.exit_status != exit_status::kOk) {
      std::cerr << "window_sound_measure: the game stopped: " << stop.what() << '\n';
      status = 1;
    }
  }
  std::ofstream recording(recording_path, std::ios::binary);
  recording << recorder.text();
  log.flush();
  return recording && log ? status : 2;
}

}  // namespace
}  // namespace tp::bench

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: window_sound_measure LOG RECORDING\n";
    return 2;
  }
  return tp::bench::measure(argv[1], argv[2]);
}
