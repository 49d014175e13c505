#include "app/run.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>

#include "app/output_file.h"
#include "app/png_writer.h"
#include "app/recorder.h"
#include "app/replay_file.h"
#include "app/replayer.h"
#include "app/run_window.h"
#include "app/sound_track.h"
#include "app/wav_writer.h"
#include "services/machine_stop.h"

namespace tp {
namespace {

constexpr std::string_view kProgramName = "trundlepaths: ";

// Everything a run needs that could be refused, got before the game starts.
struct Preparation {
  std::unique_ptr<Replayer> replayer;
  std::unique_ptr<Recorder> recorder;
  std::unique_ptr<PendingOutput> screenshot;
  std::unique_ptr<PendingOutput> wav;
};

std::variant<std::vector<ReplayEntry>, std::string> load_replay(const std::string& path) {
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored)) return "cannot read the replay '" + path + "': it is a folder";
  std::ifstream file(path, std::ios::binary);
  if (!file) return "cannot read the replay '" + path + "': " + std::strerror(errno);
  std::ostringstream text;
  text << file.rdbuf();
  if (file.bad()) return "cannot read the replay '" + path + "': " + std::strerror(errno);
  auto parsed = parse_replay(text.str());
  if (auto* error = std::get_if<ReplayError>(&parsed)) {
    return "replay '" + path + "' line " + std::to_string(error->line) + ": " + error->what;
  }
  return std::get<std::vector<ReplayEntry>>(std::move(parsed));
}

template <typename T>
std::optional<std::string> take(std::variant<std::unique_ptr<T>, std::string> made, std::unique_ptr<T>& into) {
  if (auto* reason = std::get_if<std::string>(&made)) return *reason;
  into = std::get<std::unique_ptr<T>>(std::move(made));
  return std::nullopt;
}

// The order matters: the recording is made last, so a refused run leaves no
// new file behind.
std::optional<std::string> prepare(const Options& options, Preparation& prep) {
  if (options.replay_path) {
    auto entries = load_replay(*options.replay_path);
    if (auto* reason = std::get_if<std::string>(&entries)) return *reason;
    prep.replayer = std::make_unique<Replayer>(std::get<std::vector<ReplayEntry>>(std::move(entries)));
  }
  if (options.screenshot_path) {
    if (auto reason = take(PendingOutput::claim(*options.screenshot_path), prep.screenshot)) return reason;
  }
  if (options.wav_path) {
    if (auto reason = take(PendingOutput::claim(*options.wav_path), prep.wav)) return reason;
  }
  if (options.record_path) {
    if (auto reason = take(Recorder::create(*options.record_path), prep.recorder)) return reason;
  }
  return std::nullopt;
}

// The replay comes first: a key it supplies is what the recording sees.
void hook_keyboard(Preparation& prep, Services& services) {
  if (prep.replayer) {
    prep.replayer->on_break([&services] { services.speaker.silence(); });
    services.keyboard.add_hook(*prep.replayer);
  }
  if (prep.recorder) services.keyboard.add_hook(*prep.recorder);
}

std::optional<std::string> write_screenshot(PendingOutput& output, const HeadlessOutcome& outcome) {
  auto png = encode_png(outcome.picture());
  if (auto* reason = std::get_if<std::string>(&png)) return "cannot save '" + output.path() + "': " + *reason;
  if (auto reason = output.append(std::get<std::vector<std::uint8_t>>(png))) return reason;
  return output.commit();
}

std::optional<std::string> write_wav(PendingOutput& output, const HeadlessOutcome& outcome) {
  SoundTrack track(outcome.tones, outcome.game_time);
  auto header = wav_header(track.length(), SoundTrack::kSampleRate);
  if (!header) return "cannot save '" + output.path() + "': the run is too long for a WAV file";
  if (auto reason = output.append(*header)) return reason;
  std::vector<std::int16_t> samples(SoundTrack::kSampleRate);
  std::vector<std::uint8_t> bytes;
  while (std::size_t count = track.render(samples)) {
    bytes.clear();
    append_wav_samples(bytes, std::span(samples).first(count));
    if (auto reason = output.append(bytes)) return reason;
  }
  return output.commit();
}

int run_headless_with(const Options& options, Preparation& prep, std::ostream& out, std::ostream& err,
                      const RunHooks& hooks) {
  HeadlessSettings settings;
  settings.colour_graphics = !options.monochrome;
  settings.time_limit =
      std::chrono::duration_cast<Duration>(std::chrono::duration<double>(options.max_time_seconds));
  const HeadlessOutcome outcome = run_headless(settings, [&](HeadlessPlatform& platform, Services& services) {
    hook_keyboard(prep, services);
    if (hooks.before_headless_game) hooks.before_headless_game(platform);
  });
  if (hooks.after_headless_game) hooks.after_headless_game(outcome);

  std::vector<std::string> failures;
  if (prep.recorder) {
    if (auto reason = prep.recorder->finish()) failures.push_back(*reason);
  }
  if (prep.screenshot) {
    if (auto reason = write_screenshot(*prep.screenshot, outcome)) failures.push_back(*reason);
  }
  if (prep.wav) {
    if (auto reason = write_wav(*prep.wav, outcome)) failures.push_back(*reason);
  }

  out << outcome.summary() << '\n' << std::flush;
  if (outcome.exit_status != exit_status::kOk) err << kProgramName << outcome.reason << '\n';
  for (const std::string& failure : failures) err << kProgramName << failure << '\n';
  if (outcome.exit_status != exit_status::kOk) return outcome.exit_status;
  return failures.empty() ? exit_status::kOk : exit_status::kOutputFailed;
}

// The last words of a window run, however it ended (the window closed, the
// game over, the display gone): why it stopped, then what could not be
// written; and the exit status they come to.
int say_last_words(const WindowEnd& end, const std::optional<std::string>& output_failure, std::ostream& err) {
  if (end.exit_status != exit_status::kOk) err << kProgramName << end.reason << '\n';
  if (output_failure) err << kProgramName << *output_failure << '\n';
  if (end.exit_status != exit_status::kOk) return end.exit_status;
  return output_failure ? exit_status::kOutputFailed : exit_status::kOk;
}

int run_in_window(const Options& options, Preparation& prep, std::ostream& err) {
  const WindowEnd end = run_window(options, [&](Services& services) { hook_keyboard(prep, services); }, err);
  std::optional<std::string> failure;
  if (prep.recorder) {
    if (end.game_started) {
      failure = prep.recorder->finish();
    } else {
      prep.recorder->discard();
    }
  }
  return say_last_words(end, failure, err);
}

}  // namespace

int run(const Options& options, std::ostream& out, std::ostream& err, const RunHooks& hooks) {
  Preparation prep;
  if (auto reason = prepare(options, prep)) {
    err << kProgramName << *reason << '\n';
    return exit_status::kUsage;
  }
  if (options.headless) return run_headless_with(options, prep, out, err, hooks);
  return run_in_window(options, prep, err);
}

int run_command_line(std::span<const std::string_view> args, std::ostream& out, std::ostream& err,
                     const RunHooks& hooks) {
  auto parsed = parse_options(args);
  if (auto* error = std::get_if<OptionError>(&parsed)) {
    err << kProgramName << error->message << '\n' << usage_hint();
    return exit_status::kUsage;
  }
  const Options& options = std::get<Options>(parsed);
  if (options.help) {
    out << usage_text();
    return exit_status::kOk;
  }
  if (options.version) {
    out << version_text();
    return exit_status::kOk;
  }
  return run(options, out, err, hooks);
}

}  // namespace tp
