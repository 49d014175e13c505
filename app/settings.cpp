#include "app/settings.h"

#include <span>

#include "outputs/file_text.h"
#include "outputs/output_file.h"
#include "outputs/user_folders.h"
#include "outputs/utf8_path.h"
#include "replay/quoted_text.h"

namespace tp {
namespace {

namespace fs = std::filesystem;

// Far more than any settings file holds: a larger one is not this game's.
constexpr std::size_t kLongestSettingsFile = 1 << 20;

std::string cannot_read(const fs::path& path, const std::string& reason) {
  return "trundlepaths: cannot read the settings " + quoted_path(utf8_of(path)) + ": " + reason +
         "; playing with the defaults, the file left as it is";
}

}  // namespace

std::optional<fs::path> settings_path() {
  if (auto config = config_folder()) return *config / "trundlepaths" / "trundlepaths.conf";
  return std::nullopt;
}

SettingsFile SettingsFile::read(const fs::path& path, std::vector<std::string>& warnings) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (status.type() == fs::file_type::not_found) return SettingsFile(path, SettingsText{});
  auto read = read_file_text(utf8_of(path), kLongestSettingsFile);
  if (auto* refusal = std::get_if<FileRefusal>(&read)) {
    warnings.push_back(cannot_read(path, refusal->reason));
    SettingsFile file(path, SettingsText{});
    file.unreadable_ = std::move(refusal->reason);
    return file;
  }
  std::string& text = std::get<std::string>(read);
  SettingsFile file(path, SettingsText::parse(text, utf8_of(path), warnings));
  file.on_disk_ = std::move(text);
  return file;
}

std::optional<std::string> SettingsFile::write(const MachineSettings& settings) {
  const std::string cannot = "cannot write the settings " + quoted_path(utf8_of(path_)) + ": ";
  if (unreadable_) return cannot + "it could not be read (" + *unreadable_ + ")";
  std::string text = text_.with(settings);
  if (on_disk_ == text) return std::nullopt;

  // A settings file linked from elsewhere (a folder of dotfiles) stays a link.
  std::error_code error;
  fs::path target = path_;
  if (fs::is_symlink(path_, error)) {
    if (fs::path resolved = fs::canonical(path_, error); !error) target = resolved;
  }
  fs::create_directories(target.parent_path(), error);
  if (error) return cannot + "cannot make the folder " + quoted_path(utf8_of(target.parent_path())) + ": " + error.message();

  auto claimed = PendingOutput::claim(utf8_of(target));
  if (auto* reason = std::get_if<std::string>(&claimed)) return *reason;
  PendingOutput& output = *std::get<std::unique_ptr<PendingOutput>>(claimed);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  if (auto reason = output.append(std::span(bytes, text.size()))) return reason;
  // The user may have kept the file private: it stays so, even for a moment.
  if (auto reason = output.take_permissions_of_target()) return reason;
  if (auto reason = output.commit()) return reason;

  std::vector<std::string> known_already;
  text_ = SettingsText::parse(text, utf8_of(path_), known_already);
  on_disk_ = std::move(text);
  return std::nullopt;
}

MachineSettings settings_for_run(const MachineSettings& from_file, const Options& options) {
  MachineSettings run = from_file;
  if (options.fullscreen) run.fullscreen = true;
  if (options.integer_scale) run.integer_scale = true;
  if (options.volume) {
    run.volume = *options.volume;
    run.mute = false;
  }
  if (options.mute) run.mute = true;
  if (options.no_focus_pause) run.focus_pause = false;
  return run;
}

}  // namespace tp
