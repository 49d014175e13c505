// The sound of a short game through the real sound device, compared with the
// headless WAV of the same keys. The game runs in a window on a virtual X
// server and plays its keys from a replay, so both runs read the same keys at
// the same reads; SDL's disk driver writes what the device was given, sample
// for sample, to a file. Aligned at the first tone, the device must have no
// silent hole the WAV does not have, every tone boundary where the WAV has
// it, and the same length from the first sound to the last.
//
// Given a way to pause, the player pauses the game while it beeps: the
// game's sound stands still with its time, so with the pauses' silences taken
// out the device's sound is the WAV's, no tone cut short and none played
// twice.
//
//   sdl_sound_e2e PROGRAM XDOTOOL REPLAY [alt-p | alt-p-storm | focus-storm]
//
// Run under xvfb-run. On failure the sound files stay in the scratch folder
// named in the output.

#include <signal.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/headless_run.h"
#include "app/run.h"
#include "outputs/sound_track.h"
#include "raw_samples.h"
#include "tests/support/check_log.h"
#include "tests/support/child_process.h"
#include "tests/support/text_files.h"
#include "tests/support/x_window.h"
#include "sound_comparison.h"

namespace tp::e2e {

using namespace tp::testing;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kRate = SoundTrack::kSampleRate;
constexpr std::int64_t kSamplesPerMs = kRate / 1000;
// The figures the device must meet.
constexpr std::int64_t kLongestHole = kSamplesPerMs / 2;
constexpr std::int64_t kBoundaryOffsetLimit = kSamplesPerMs;
constexpr std::int64_t kLengthDifferenceLimit = 5 * kSamplesPerMs;
// How long the speaker filter rings on after a tone is cut off: under 20 ms.
constexpr std::int64_t kRinging = 20 * kSamplesPerMs;
// How far from its place a boundary is looked for, to tell how far off it is.
constexpr std::int64_t kBoundarySearch = 30 * kSamplesPerMs;
// The device's file must hold this much after the last sound expected.
constexpr std::int64_t kSilenceAfter = kRate / 2;
constexpr std::size_t kWavHeaderBytes = 44;
constexpr auto kSoundLimit = 40s;
constexpr auto kWholeCheckLimit = 80s;

std::atomic<pid_t> game_pid{-1};

// How the player pauses while the game beeps, as one xdotool command line:
// how many times, each pause and each stretch of play between in seconds.
struct PauseWay {
  std::string name;
  bool by_focus;  // the window loses the focus, or else Alt+P
  std::chrono::milliseconds first_after;  // the window's showing
  std::vector<std::pair<double, double>> paused_then_playing;
};

const std::vector<PauseWay>& pause_ways() {
  static const std::vector<PauseWay> ways = {
      // Well into one of the first beeps, each 220 ms long.
      {"alt-p", false, 1100ms, {{2.0, 0.0}}},
      {"alt-p-storm", false, 1000ms, {{0.05, 0.12}, {0.2, 0.03}, {0.03, 0.09}, {0.15, 0.2}, {0.08, 0.05}, {0.3, 0.11}, {0.02, 0.07}, {0.12, 0.0}}},
      {"focus-storm", true, 1000ms, {{0.3, 0.2}, {0.1, 0.15}, {0.08, 0.04}, {0.25, 0.1}, {0.05, 0.3}, {0.15, 0.0}}},
  };
  return ways;
}

std::vector<std::string> pause_command(const std::string& xdotool, const PauseWay& way, const std::string& window) {
  const std::string root = std::to_string(root_window_id());
  std::vector<std::string> command = {xdotool};
  auto add = [&command](std::initializer_list<std::string> words) { command.insert(command.end(), words); };
  for (const auto& [paused, playing] : way.paused_then_playing) {
    if (way.by_focus) {
      add({"windowfocus", root, "sleep", std::to_string(paused), "windowfocus", window});
    } else {
      add({"key", "alt+p", "sleep", std::to_string(paused), "key", "alt+p"});
    }
    if (playing > 0) add({"sleep", std::to_string(playing)});
  }
  return command;
}

std::string ms(std::int64_t samples) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f ms", static_cast<double>(samples) / kSamplesPerMs);
  return text;
}

struct Reference {
  std::vector<std::int16_t> samples;
  std::vector<Boundary> boundaries;
  // Where one tone follows another of a different frequency: a place that
  // can be told exactly. The same tone on both sides is the same wave a
  // whole period on or back.
  std::optional<std::size_t> change_of_tone;
};

// Every tone's start and the end of every run of tones, on the WAV's samples.
void add_boundaries(Reference& reference, const std::vector<Tone>& tones) {
  auto sample = [](TimePoint t) { return (t.count() * kRate + 500'000'000) / 1'000'000'000; };
  const Tone* before = nullptr;
  for (std::size_t i = 0; i < tones.size(); ++i) {
    // Cut tones have no length; they leave no boundary.
    if (tones[i].length <= Duration{0}) continue;
    const bool follows = before && before->start + before->length == tones[i].start;
    if (follows && before->frequency_hz != tones[i].frequency_hz && !reference.change_of_tone) {
      reference.change_of_tone = reference.boundaries.size();
    }
    reference.boundaries.push_back(Boundary{sample(tones[i].start), follows, true});
    const TimePoint end = tones[i].start + tones[i].length;
    if (i + 1 == tones.size() || tones[i + 1].start != end) reference.boundaries.push_back(Boundary{sample(end), true, false});
    before = &tones[i];
  }
}

std::optional<Reference> headless_reference(const std::string& replay, const std::string& wav) {
  std::vector<Tone> tones;
  RunHooks hooks;
  hooks.after_headless_game = [&tones](const HeadlessOutcome& outcome) { tones = outcome.tones; };
  const std::vector<std::string_view> args = {"--headless", "--replay", replay, "--wav", wav};
  std::ostringstream out, err;
  const int status = run_command_line(args, out, err, hooks);
  std::cout << "headless: " << out.str();
  if (!check(status == 0 && !tones.empty(), "the headless run of the replay plays tones and ends at a key wait")) {
    std::cout << err.str();
    return std::nullopt;
  }
  Reference reference{samples_in(wav, kWavHeaderBytes), {}, std::nullopt};
  add_boundaries(reference, tones);
  std::cout << "the WAV: " << tones.size() << " tones, " << ms(static_cast<std::int64_t>(reference.samples.size()))
            << '\n';
  return reference;
}

// The comparison itself must see a hole: one of 1 ms cut into the WAV where
// one tone follows another.
void check_the_comparison(const Reference& reference) {
  const ComparisonLimits limits{kLongestHole, kBoundarySearch};
  const SoundComparison same = compare_sound(reference.samples, reference.samples, reference.boundaries, limits);
  check(same.extra_holes == 0 && same.worst_boundary_offset() == 0 && same.device_length == same.reference_length,
        "the comparison finds the WAV equal to itself");
  if (!check(reference.change_of_tone.has_value(), "the WAV has a tone that follows one of another frequency")) return;
  std::vector<std::int16_t> holed = reference.samples;
  const auto at = holed.begin() + reference.boundaries[*reference.change_of_tone].sample;
  holed.insert(at, static_cast<std::size_t>(kSamplesPerMs), std::int16_t{0});
  const SoundComparison late = compare_sound(holed, reference.samples, reference.boundaries, limits);
  check(late.extra_holes == 1 && late.longest_extra_hole == kSamplesPerMs &&
            late.worst_boundary_offset() == kSamplesPerMs &&
            late.device_length == late.reference_length + kSamplesPerMs,
        "the comparison finds a hole of 1 ms cut into the WAV (" + std::to_string(late.extra_holes) + " " + ms(late.longest_extra_hole) + " " + ms(late.worst_boundary_offset()) + " " + ms(late.device_length - late.reference_length) + ")");
}

std::int64_t first_sound_in(const std::vector<std::int16_t>& samples) {
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (samples[i] != 0) return static_cast<std::int64_t>(i);
  }
  return -1;
}

// Plays the replay in a window and gives what the sound device put out,
// once the file holds the whole sound and some silence after it.
std::optional<std::vector<std::int16_t>> device_sound(const std::string& program, const std::string& xdotool,
                                                      const std::string& replay, const std::string& raw,
                                                      std::int64_t expected_span, const PauseWay* pauses) {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
  // The disk driver renders a buffer and sleeps this many whole milliseconds,
  // its default for 1024 samples (21.33 ms) at 48 kHz: its clock runs a
  // little fast (0.6% on the machine this was written on), so a tone handed
  // over late shows as it does on a sound card. A slower one would hide it.
  setenv("SDL_DISKAUDIODELAY", "21", 1);
  // A tone comes late only when the game itself asks for it late; on a
  // virtual X server OpenGL presents take most of a core from the game, so
  // the window draws with plain X11 pictures here.
  setenv("SDL_RENDER_DRIVER", "software", 1);
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
  ChildProcess game({program, "--no-settings", "--replay", replay}, true);
  if (!check(game.started(), "the game starts in a window")) return std::nullopt;
  game_pid = game.pid();
  const Finished search = run_to_end({xdotool, "search", "--sync", "--onlyvisible", "--name", "^TRUNDLEPATHS$"}, 20s);
  const std::string window = search.output.substr(0, search.output.find('\n'));
  if (!check(search.ok && !window.empty(), "a window titled TRUNDLEPATHS shows")) return std::nullopt;

  if (pauses) {
    // A second into the beeps, and done well before the device's clock,
    // which runs a little fast, has drifted a lead away from the game's.
    check(run_to_end({xdotool, "windowfocus", "--sync", window}, 10s).ok, "the window takes the keyboard");
    std::this_thread::sleep_for(pauses->first_after);
    const auto pausing = Clock::now();
    check(run_to_end(pause_command(xdotool, *pauses, window), 20s).ok, "the player pauses: " + pauses->name);
    // The sound comes that much later; the pauses' own silences are in it.
    expected_span += std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - pausing).count() * kSamplesPerMs;
  }

  const auto started = Clock::now();
  std::vector<std::int16_t> samples;
  bool complete = false;
  while (!complete && Clock::now() - started < kSoundLimit && game.running()) {
    std::this_thread::sleep_for(200ms);
    samples = samples_in(raw);
    const std::int64_t first = first_sound_in(samples);
    complete = first >= 0 && static_cast<std::int64_t>(samples.size()) >= first + expected_span + kSilenceAfter;
  }
  check(complete, "the sound device put out the whole sound within " + std::to_string(kSoundLimit.count()) + " s");
  check(game.running() && ask_window_to_close(std::stoul(window)), "the window is asked to close");
  const std::optional<int> status = game.wait_for_exit(10s);
  check(status == 0, "closing the window ends the game with status 0");
  if (status != 0) std::cout << game.output();
  game.kill_now();
  game_pid = -1;
  if (!complete) return std::nullopt;
  return samples_in(raw);
}

void compare(const std::vector<std::int16_t>& device, const Reference& reference) {
  const SoundComparison result =
      compare_sound(device, reference.samples, reference.boundaries, ComparisonLimits{kLongestHole, kBoundarySearch});
  if (!check(!result.device_silent, "the sound device put out sound")) return;
  check(result.extra_holes == 0, "no silent hole longer than " + ms(kLongestHole) + " that the WAV does not have (" +
                                     std::to_string(result.extra_holes) + ", the longest " +
                                     ms(result.longest_extra_hole) + ")");
  for (std::size_t b = 0; b < result.boundary_offsets.size(); ++b) {
    const std::int64_t offset = result.boundary_offsets[b];
    if (std::abs(offset) > kBoundaryOffsetLimit) {
      std::cout << "  boundary " << b << " at " << ms(reference.boundaries[b].sample) << " of the WAV: " << ms(offset) << '\n';
    }
  }
  const std::int64_t worst = result.worst_boundary_offset();
  const bool found = result.boundaries_not_found.empty();
  check(std::abs(worst) <= kBoundaryOffsetLimit && found,
        "every one of the " + std::to_string(reference.boundaries.size()) + " tone boundaries within " +
            ms(kBoundaryOffsetLimit) + " of the WAV's (the farthest " + ms(worst) + ", " +
            std::to_string(result.boundaries_not_found.size()) + " not found within " + ms(kBoundarySearch) + ")");
  const std::int64_t difference = result.device_length - result.reference_length;
  check(std::abs(difference) <= kLengthDifferenceLimit,
        "the same length from the first tone's start to the last one's end within " + ms(kLengthDifferenceLimit) + " (device " +
            ms(result.device_length) + ", WAV " + ms(result.reference_length) + ")");
}

// The pauses' silences taken out, the device's sound is the WAV's: its
// stretches of sound, parted by each pause that falls in a tone, add up to
// the WAV's, nothing cut short and nothing played twice, but for a little
// ringing on in the speaker filter after each pause, and after the end,
// where the WAV stops.
void compare_paused(const std::vector<std::int16_t>& device, const Reference& reference, const PauseWay& pauses) {
  const std::vector<SoundRun> device_runs = sound_runs(device, kLongestHole);
  const std::vector<SoundRun> wav_runs = sound_runs(reference.samples, kLongestHole);
  if (!check(!device_runs.empty(), "the sound device put out sound")) return;
  auto total = [](const std::vector<SoundRun>& runs) {
    std::int64_t sum = 0;
    for (const SoundRun& run : runs) sum += run.length;
    return sum;
  };
  const std::int64_t device_sound = total(device_runs);
  const std::int64_t wav_sound = total(wav_runs);
  const auto pause_count = pauses.paused_then_playing.size();
  std::cout << "the WAV's sound: " << ms(wav_sound) << " in " << wav_runs.size() << " stretches; the device's: "
            << ms(device_sound) << " in " << device_runs.size() << " (" << ms(device_sound - wav_sound) << "), after "
            << pause_count << " pauses\n";
  check(device_runs.size() > wav_runs.size() && device_runs.size() <= wav_runs.size() + pause_count,
        "the pauses part the device's sound where the WAV's goes on");
  check(device_sound >= wav_sound - kLongestHole,
        "no sound is lost in the pauses (" + ms(wav_sound - device_sound) + " less than the WAV's)");
  const std::int64_t most_ringing = static_cast<std::int64_t>(pause_count + 1) * kRinging;
  check(device_sound <= wav_sound + most_ringing,
        "none is played twice: at most " + ms(most_ringing) + " more than the WAV's (" + ms(device_sound - wav_sound) + ")");
}

int run_check(const std::string& program, const std::string& xdotool, const std::string& replay,
              const PauseWay* pauses) {
  const auto start = Clock::now();
  // A game whose sound never comes out is killed with the check.
  start_watchdog(kWholeCheckLimit, [] {
    if (const pid_t pid = game_pid.load(); pid > 0) kill(pid, SIGKILL);
  });
  const std::string scratch = make_scratch_folder("sdl_sound_e2e").string();
  if (!check(!scratch.empty(), "a scratch folder is made")) return 1;
  const std::string wav = scratch + "/headless.wav";
  const std::string raw = scratch + "/device.raw";

  if (const auto reference = headless_reference(replay, wav)) {
    check_the_comparison(*reference);
    const std::int64_t span = static_cast<std::int64_t>(reference->samples.size()) - first_sound_in(reference->samples);
    if (const auto device = device_sound(program, xdotool, replay, raw, span, pauses)) {
      if (pauses) {
        compare_paused(*device, *reference, *pauses);
      } else {
        compare(*device, *reference);
      }
    }
  }

  std::cout << "took " << std::chrono::duration<double>(Clock::now() - start).count() << " s\n";
  return checks_ended(scratch, "the sound files are kept in " + scratch + " (the device's: raw 16-bit mono at " +
                                   std::to_string(kRate) + " Hz)");
}

}  // namespace
}  // namespace tp::e2e

int main(int argc, char** argv) {
  constexpr char kUsage[] = "sdl_sound_e2e PROGRAM XDOTOOL REPLAY [alt-p | alt-p-storm | focus-storm]";
  const tp::e2e::PauseWay* pauses = nullptr;
  if (argc == 5) {
    for (const tp::e2e::PauseWay& way : tp::e2e::pause_ways()) {
      if (way.name == argv[4]) pauses = &way;
    }
    if (!pauses) argc = 0;
  }
  if (!tp::testing::called_as(argc, pauses ? 5 : 4, kUsage)) return 2;
  return tp::e2e::run_check(argv[1], argv[2], argv[3], pauses);
}
