#include "app/settings.h"

#include <span>

#include "app/settings_disk.h"
#include "outputs/output_file.h"
#include "outputs/user_folders.h"
#include "outputs/utf8_path.h"
#include "services/quoted_text.h"

namespace tp {
namespace {

namespace fs = std::filesystem;

// Far more than any settings file holds: a larger one is not this game's.
constexpr std::size_t kLongestSettingsFile = 1 << 20;

std::string cannot_read(const fs::path& path, const std::string& reason) {
  return "trundlepaths: cannot read the settings " + quoted_path(utf8_of(path)) + ": " + reason +
         "; playing with the defaults, the file left as it is";
}

std::string not_settings(const SettingsText& text) {
  return "it is not a settings file: " + std::to_string(text.not_settings_lines()) + " of its " +
         std::to_string(text.content_lines()) + " lines are not 'name = value'";
}

}  // namespace

std::optional<fs::path> settings_path() {
  if (auto config = config_folder()) return *config / "trundlepaths" / "trundlepaths.conf";
  return std::nullopt;
}

SettingsFile SettingsFile::read(const fs::path& path, std::vector<std::string>& warnings) {
  // Gives the defaults together with the reason, which is what later keeps write from replacing a
  // file that was never understood.
  const auto refused = [&](std::string reason) {
    warnings.push_back(cannot_read(path, reason));
    SettingsFile file(path, SettingsText{});
    file.unreadable_ = std::move(reason);
    return file;
  };
  auto target = link_target(path);
  if (auto* reason = std::get_if<std::string>(&target)) return refused(*reason);
  const fs::path& real = std::get<fs::path>(target);
  {
    std::error_code error;
    if (fs::is_directory(real.parent_path(), error)) {
      // A game that holds the folder is writing: its temporary file is no
      // one's leftover, and the start does not wait for it.
      auto lock = FolderLock::take(real.parent_path(), FolderLock::Wait::not_at_all);
      if (std::holds_alternative<FolderLock>(lock)) clear_stale_temporaries(real);
    }
  }
  auto read = read_settings_file(real, kLongestSettingsFile);
  if (auto* reason = std::get_if<std::string>(&read)) return refused(*reason);
  const std::optional<FileOnDisk>& on_disk = std::get<std::optional<FileOnDisk>>(read);
  // A missing file is no refusal: unreadable_ stays empty, so a later write may create it.
  if (!on_disk) return SettingsFile(path, SettingsText{});
  // Held back until the file proves to be settings; otherwise a foreign file would add a warning
  // for its bad lines on top of the refusal.
  std::vector<std::string> line_warnings;
  SettingsText text = SettingsText::parse(on_disk->text, utf8_of(path), line_warnings);
  if (!text.is_settings()) return refused(not_settings(text));
  warnings.insert(warnings.end(), line_warnings.begin(), line_warnings.end());
  return SettingsFile(path, std::move(text));
}

std::optional<std::string> SettingsFile::write(const WindowSettings& settings, SettingNames names) {
  // Only::never sets no condition: the write goes ahead whether the file is there or not.
  return write(settings, names, Only::never);
}

std::optional<std::string> SettingsFile::make_if_missing(const WindowSettings& settings) {
  return write(settings, kEverySetting, Only::when_missing);
}

std::optional<std::string> SettingsFile::write(const WindowSettings& settings, SettingNames names, Only only) {
  const std::string cannot = "cannot write the settings " + quoted_path(utf8_of(path_)) + ": ";
  if (unreadable_) return cannot + "it could not be read (" + *unreadable_ + ")";
  if (names == 0) return std::nullopt;

  // A settings file linked from elsewhere (a folder of dotfiles) stays a link.
  auto resolved = link_target(path_);
  if (auto* reason = std::get_if<std::string>(&resolved)) return cannot + *reason;
  const fs::path& target = std::get<fs::path>(resolved);
  std::error_code error;
  // The folder is made only for a path that is its own target; where a link leads elsewhere, a
  // missing folder is left missing and taking the lock has to answer for it.
  if (target == path_) fs::create_directories(target.parent_path(), error);
  if (error)
    return cannot + "cannot make the folder " + quoted_path(utf8_of(target.parent_path())) + ": " + error.message();

  // Held until the return, so no other game that takes the lock can write between the read below
  // and the replacement.
  auto lock = FolderLock::take(target.parent_path());
  if (auto* reason = std::get_if<std::string>(&lock)) return cannot + *reason;
  auto read = read_settings_file(target, kLongestSettingsFile);
  if (auto* reason = std::get_if<std::string>(&read)) return cannot + *reason;
  const std::optional<FileOnDisk>& on_disk = std::get<std::optional<FileOnDisk>>(read);
  // Comes before the checks on content and owner, because for make_if_missing any file that is
  // there counts as success.
  if (on_disk && only == Only::when_missing) return std::nullopt;

  // The file as it is now; when it has gone, the lines this game read.
  SettingsText now = only == Only::when_missing ? SettingsText{} : text_;
  if (on_disk) {
    // Filled and dropped: the player was told of unreadable lines when the file was first read.
    std::vector<std::string> known_already;
    now = SettingsText::parse(on_disk->text, utf8_of(path_), known_already);
    if (!now.is_settings()) return cannot + not_settings(now);
    if (on_disk->someone_elses) return cannot + "it belongs to another user";
  }
  std::string text = now.with(settings, names);
  if (on_disk && on_disk->text == text) {
    // Nothing to write, but the lines just read are kept, as they are the starting point if the
    // file has gone by the next write.
    text_ = std::move(now);
    return std::nullopt;
  }

  // A rename would put a new file under this name and leave the other hard links on the old
  // content.
  if (on_disk && on_disk->has_other_names) {
    if (auto reason = write_in_place(target, text)) return cannot + *reason;
  } else {
    // The file keeps its mode and group, and is never more open than that
    // on the way: a private file stays private even for a moment.
    auto claimed = PendingOutput::claim(utf8_of(target), PendingOutput::Permissions::of_the_target);
    // Reasons from PendingOutput are passed on without `cannot` in front, as run.cpp does with
    // them too.
    if (auto* reason = std::get_if<std::string>(&claimed)) return *reason;
    PendingOutput& output = *std::get<std::unique_ptr<PendingOutput>>(claimed);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    if (auto reason = output.append(std::span(bytes, text.size()))) return reason;
    if (auto reason = output.commit()) return reason;
  }

  std::vector<std::string> known_already;
  // Reached only after a successful write, so settings() goes on giving the old values when one
  // fails.
  text_ = SettingsText::parse(text, utf8_of(path_), known_already);
  return std::nullopt;
}

WindowSettings settings_for_run(const WindowSettings& from_file, const Options& options) {
  WindowSettings run = from_file;
  if (options.fullscreen) run.fullscreen = true;
  if (options.integer_scale) run.integer_scale = true;
  if (options.volume) {
    run.volume = *options.volume;
    run.mute = false;
  }
  if (options.mute) run.mute = true;
  if (options.no_focus_pause) run.focus_pause = false;
  if (options.palette) run.palette = *options.palette;
  if (options.pace) run.pace = *options.pace;
  return run;
}

}  // namespace tp
