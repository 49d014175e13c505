#include "app/run_window.h"

#include <optional>
#include <ostream>
#include <variant>

#include "app/game_icon.h"
#include "app/program_name.h"
#include "app/records.h"
#include "app/remembered_settings.h"
#include "app/settings.h"
#include "frontend/program.h"
#include "outputs/screenshot_file.h"
#include "outputs/user_folders.h"
#include "outputs/utf8_path.h"
#include "platform/sdl/sdl_platform.h"
#include "services/quoted_text.h"

namespace tp {
namespace {

// The settings file of a window run, kept up to date with what the player
// changes. A file that cannot be written costs one line on stderr, once.
class KeptSettings {
 public:
  KeptSettings(const Options& options, std::ostream& err) : err_(err) {
    if (options.no_settings) return;
    const std::optional<std::filesystem::path> path = settings_path();
    if (!path) {
      // Nowhere to keep them: the player hears of it at the first change.
      nowhere_ = true;
      return;
    }
    std::vector<std::string> warnings;
    file_.emplace(SettingsFile::read(*path, warnings));
    for (const std::string& warning : warnings) err_ << warning << '\n';
  }

  WindowSettings from_file() const { return file_ ? file_->settings() : WindowSettings{}; }

  void start(const WindowSettings& at_start) {
    if (file_ || nowhere_) remembered_.emplace(from_file(), at_start);
  }

  void changed(const WindowSettings& now) {
    if (!remembered_) return;
    const WindowSettings& values = remembered_->after(now);
    if (remembered_->unwritten() == 0) return;
    if (!file_) {
      tell(no_config_folder_reason());
      return;
    }
    const std::optional<std::string> failure = file_->write(values, remembered_->unwritten());
    if (!failure) remembered_->written();
    tell(failure);
  }

  // The run's last word: its last changes, and a file with every setting if
  // there is none yet.
  void close(const WindowSettings& now) {
    changed(now);
    if (file_ && remembered_) tell(file_->make_if_missing(remembered_->after(now)));
  }

 private:
  void tell(const std::optional<std::string>& failure) {
    if (failure && !failure_told_) {
      err_ << kProgramName << "the settings are not kept: " << *failure << '\n';
      failure_told_ = true;
    }
  }

  std::ostream& err_;
  std::optional<SettingsFile> file_;
  std::optional<RememberedSettings> remembered_;
  bool nowhere_ = false;  // no folder for the file is known
  bool failure_told_ = false;
};

void take_screenshot(const PictureView& picture, std::ostream& err) {
  const auto saved = save_screenshot(picture, screenshot_folder());
  if (const auto* shot = std::get_if<SavedScreenshot>(&saved)) {
    err << kProgramName << "screenshot saved to " << quoted_path(utf8_of(shot->exact)) << " and, at 4:3, to "
        << quoted_path(utf8_of(shot->four_by_three)) << '\n';
  } else {
    err << kProgramName << "no screenshot: " << std::get<std::string>(saved) << '\n';
  }
}

// How long the title tells of a new best.
constexpr Duration kNewBestShownFor = std::chrono::seconds(5);

// The records of a window's games, unless --no-records, or the game is a
// replay being watched: that run is someone's already.
std::unique_ptr<GameRecords> records_of_run(const Options& options, const std::vector<MazeDescription>& mazes) {
  if (options.no_records || options.replay_path) return nullptr;
  const std::optional<std::filesystem::path> folder = records_folder();
  if (!folder) return nullptr;
  return std::make_unique<GameRecords>(*folder, options.maze_paths.empty() ? std::vector<MazeDescription>{} : mazes);
}

}  // namespace

WindowEnd run_window(const Options& options, const std::vector<MazeDescription>& mazes,
                     const std::function<void(Services&)>& prepare, std::ostream& err) {
  KeptSettings kept(options, err);
  SdlPlatform::Options window;
  window.settings = settings_for_run(kept.from_file(), options);
  window.monochrome = options.monochrome;
  window.present = options.present;
  window.icon = icon_of(draw_game_icon().picture());

  std::unique_ptr<SdlPlatform> platform;
  try {
    platform = std::make_unique<SdlPlatform>(window, [&err](const std::string& line) {
      err << kProgramName << line << '\n' << std::flush;
    });
  } catch (const SdlUnavailable& unavailable) {
    return WindowEnd{unavailable.exit_status, unavailable.what(), false};
  }
  kept.start(platform->current());
  platform->on_settings_changed([&kept](const WindowSettings& now) { kept.changed(now); });
  platform->on_screenshot([&err](const PictureView& picture) { take_screenshot(picture, err); });
  ProgramRun program(*platform);
  if (prepare) prepare(program.services());
  std::unique_ptr<GameRecords> records = records_of_run(options, mazes);
  bool records_failure_told = false;
  if (records) {
    program.services().keyboard.add_hook(*records);
    program.watch_games([&](const GameEnd& end) {
      std::string failure;
      if (auto note = records->game_over(end, failure)) platform->note_in_title(*note, kNewBestShownFor);
      if (!failure.empty() && !records_failure_told) {
        err << kProgramName << "the records are not kept: " << failure << '\n' << std::flush;
        records_failure_told = true;
      }
    });
  }
  const ProgramStop stop = program.run(mazes);
  kept.close(platform->current());
  return WindowEnd{stop.exit_status, stop.reason, true};
}

}  // namespace tp
