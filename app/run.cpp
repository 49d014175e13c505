#include "app/run.h"

#include <memory>
#include <optional>
#include <ostream>

#include "app/program_name.h"
#include "app/own_mazes.h"
#include "app/run_end.h"
#include "maze/maze_catalogue.h"
#include "maze/maze_file.h"
#include "app/records.h"
#include "app/run_window.h"
#include "app/verify.h"
#include "outputs/file_text.h"
#include "outputs/output_file.h"
#include "outputs/png_writer.h"
#include "outputs/recorder.h"
#include "outputs/sound_track.h"
#include "outputs/wav_writer.h"
#include "services/quoted_text.h"
#include "replay/replay_file.h"
#include "replay/replayer.h"
#include "services/machine_stop.h"

namespace tp {
namespace {

// Everything a run needs that could be refused, got before the game starts.
struct Preparation {
  std::vector<MazeDescription> own_mazes;  // none for the ten
  std::vector<std::string> maze_names;     // as a recording names them
  // Null unless its option was given, like the three pointers below; later steps test the pointer,
  // not the option. The keyboard hooks refer to the replayer and recorder held here, so a
  // Preparation has to outlive the game.
  std::unique_ptr<Replayer> replayer;
  std::unique_ptr<Recorder> recorder;
  std::unique_ptr<PendingOutput> screenshot;
  std::unique_ptr<PendingOutput> wav;
};

// Moves a made object into its slot in the Preparation. On a refusal the slot stays as it was and
// the reason comes back, so prepare can return it at once.
template <typename T>
std::optional<std::string> take(std::variant<std::unique_ptr<T>, std::string> made, std::unique_ptr<T>& into) {
  if (auto* reason = std::get_if<std::string>(&made)) return *reason;
  into = std::get<std::unique_ptr<T>>(std::move(made));
  return std::nullopt;
}

// The order matters: the recording is made last, so a refused run leaves no
// new file behind.
std::optional<std::string> prepare(const Options& options, Preparation& prep) {
  // A maze that fails its check is refused before anything else is done.
  if (!options.maze_paths.empty()) {
    auto mazes = load_own_mazes(options.maze_paths);
    if (auto* reason = std::get_if<std::string>(&mazes)) return *reason;
    prep.own_mazes = std::get<std::vector<MazeDescription>>(std::move(mazes));
    prep.maze_names = maze_names(prep.own_mazes);
  }
  if (options.replay_path) {
    auto replay = load_replay(*options.replay_path);
    if (auto* reason = std::get_if<std::string>(&replay)) return *reason;
    ReplayText& text = std::get<ReplayText>(replay);
    if (auto reason = replay_mazes_differ(*options.replay_path, text, prep.maze_names)) return reason;
    prep.replayer = std::make_unique<Replayer>(std::move(text.entries));
  }
  if (options.screenshot_path) {
    if (auto reason = take(PendingOutput::claim(*options.screenshot_path), prep.screenshot)) return reason;
  }
  if (options.wav_path) {
    if (auto reason = take(PendingOutput::claim(*options.wav_path), prep.wav)) return reason;
  }
  if (options.record_path) {
    if (auto reason = take(Recorder::create(*options.record_path, prep.maze_names), prep.recorder)) return reason;
  }
  return std::nullopt;
}

// The replay comes first: a key it supplies is what the recording sees.
void hook_keyboard(Preparation& prep, Services& services) {
  if (prep.replayer) services.keyboard.add_hook(*prep.replayer);
  if (prep.recorder) services.keyboard.add_hook(*prep.recorder);
}

// How a run that got as far as the game ended, its recording put away.
RunEnd ended(int exit_status, const std::string& reason, Preparation& prep) {
  RunEnd end{exit_status, reason, {}, std::nullopt};
  if (prep.recorder) {
    // finish() goes first, so the note is asked of a recording that has had its last write. A
    // failure here is kept with the others and does not stop the outputs that follow.
    if (auto failure = prep.recorder->finish()) end.failures.push_back(*failure);
    end.incomplete_recording = prep.recorder->incomplete_note();
  }
  return end;
}

std::optional<std::string> write_screenshot(PendingOutput& output, const HeadlessOutcome& outcome,
                                            std::optional<Palette> palette) {
  // The colour numbers stay the game's; the PNG's palette is the colours shown.
  std::vector<Rgb> colours = outcome.palette;
  if (palette) show_in(*palette, colours, outcome.width);
  PictureView view = outcome.picture();
  view.palette = colours;
  auto png = encode_png(view);
  if (auto* reason = std::get_if<std::string>(&png)) return "cannot save " + quoted_path(output.path()) + ": " + *reason;
  if (auto reason = output.append(std::get<std::vector<std::uint8_t>>(png))) return reason;
  return output.commit();
}

std::optional<std::string> write_wav(PendingOutput& output, const HeadlessOutcome& outcome) {
  SoundTrack track(outcome.tones, outcome.game_time);
  // The header stands in front of the samples and holds their length, so the length has to be
  // known before any sound is rendered.
  auto header = wav_header(track.length(), SoundTrack::kSampleRate);
  if (!header) return "cannot save " + quoted_path(output.path()) + ": the run is too long for a WAV file";
  if (auto reason = output.append(*header)) return reason;
  // The sound is rendered in pieces of at most kSampleRate samples, so a long run never needs all
  // of it in memory.
  std::vector<std::int16_t> samples(SoundTrack::kSampleRate);
  std::vector<std::uint8_t> bytes;
  while (std::size_t count = track.render(samples)) {
    // append_wav_samples adds at the end, so without the clear each piece would be written again
    // with the next. A piece can be shorter than the buffer, hence first(count); a count of 0 ends
    // the loop.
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
  settings.mazes = prep.own_mazes;
  const HeadlessOutcome outcome = run_headless(settings, [&](HeadlessPlatform& platform, Services& services) {
    hook_keyboard(prep, services);
    if (hooks.before_headless_game) hooks.before_headless_game(platform);
  });
  if (hooks.after_headless_game) hooks.after_headless_game(outcome);

  RunEnd end = ended(outcome.exit_status, outcome.reason, prep);
  if (prep.screenshot) {
    if (auto reason = write_screenshot(*prep.screenshot, outcome, options.palette)) end.failures.push_back(*reason);
  }
  if (prep.wav) {
    if (auto reason = write_wav(*prep.wav, outcome)) end.failures.push_back(*reason);
  }
  out << outcome.summary() << '\n' << std::flush;
  return tell_run_end(end, err);
}

int run_in_window(const Options& options, Preparation& prep, std::ostream& err) {
  // The window run is given the catalogue by name when the user brought no mazes, whereas the
  // headless settings take the empty list as it is.
  const WindowEnd window = run_window(options, prep.own_mazes.empty() ? maze_catalogue() : prep.own_mazes,
                                      [&](Services& services) { hook_keyboard(prep, services); }, err);
  if (!window.game_started) {
    // No game was played, so the recording is discarded instead of finished, and the end is told
    // here without a RunEnd.
    if (prep.recorder) prep.recorder->discard();
    if (window.exit_status != exit_status::kOk) err << kProgramName << window.reason << '\n';
    return window.exit_status;
  }
  return tell_run_end(ended(window.exit_status, window.reason, prep), err);
}

// The mazes of --maze are read first: a file that fails its check refuses
// the whole command, as it would refuse a game.
int verify_with(const Options& options, std::ostream& out, std::ostream& err) {
  std::vector<MazeDescription> own_mazes;
  if (!options.maze_paths.empty()) {
    auto mazes = load_own_mazes(options.maze_paths);
    if (auto* reason = std::get_if<std::string>(&mazes)) {
      err << kProgramName << *reason << '\n';
      return exit_status::kUsage;
    }
    own_mazes = std::get<std::vector<MazeDescription>>(std::move(mazes));
  }
  return verify_replays(options.verify_paths, own_mazes, options.json, out);
}

}  // namespace

int run(const Options& options, std::ostream& out, std::ostream& err, const RunHooks& hooks) {
  if (!options.check_maze_paths.empty()) {
    return check_maze_files(options.check_maze_paths, options.maze_picture_path, out, err);
  }
  if (options.write_maze_letter) return write_catalogue_maze(*options.write_maze_letter, out);
  if (options.solve_maze_path) return write_solving_replay(*options.solve_maze_path, *options.record_path, out, err);
  if (options.verify) return verify_with(options, out, err);
  if (options.records) return print_records(out, err);
  Preparation prep;
  if (auto reason = prepare(options, prep)) {
    err << kProgramName << *reason << '\n';
    return exit_status::kUsage;
  }
  if (prep.recorder) {
    prep.recorder->tell_failure_to([&err](const std::string& line) { err << kProgramName << line << '\n' << std::flush; });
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
  // A reference into `parsed`, which therefore has to stay alive until run returns.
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
