#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/settings_text.h"

namespace tp {

// Where the file lives: $XDG_CONFIG_HOME/trundlepaths/trundlepaths.conf, else
// $HOME/.config/trundlepaths/trundlepaths.conf; nullopt when neither is set.
std::optional<std::filesystem::path> settings_path();

// The settings file as read, its lines kept so comments and unknown lines
// survive a write. Nothing here ever stops the game: a file that cannot be
// read or written costs a line on stderr, never the run.
class SettingsFile {
 public:
  // A missing file gives the defaults and no warning. A line it cannot read
  // adds one warning ("trundlepaths: 'FILE' line N: ...") and the rest applies;
  // a file that is there but cannot be read gives one warning and the
  // defaults, and is never written over (what the user wrote in it stays).
  static SettingsFile read(const std::filesystem::path& path, std::vector<std::string>& warnings);

  const MachineSettings& settings() const { return text_.settings(); }
  const std::filesystem::path& path() const { return path_; }

  // Writes the whole file with these values (a temporary file beside it and
  // a rename, the folder made if missing), keeping the user's comments and
  // unknown lines; a file already holding them is left untouched. On failure
  // nothing is changed and the answer is a one-line reason, without the
  // program's name in front.
  std::optional<std::string> write(const MachineSettings& settings);

 private:
  SettingsFile(std::filesystem::path path, SettingsText text) : path_(std::move(path)), text_(std::move(text)) {}

  std::filesystem::path path_;
  SettingsText text_;
  std::optional<std::string> on_disk_;      // the file's text; nullopt when there was none
  std::optional<std::string> unreadable_;   // why the file there could not be read
};

// The command line wins for the run: the file's settings with the options
// given on it applied. Giving a volume turns a remembered mute off.
MachineSettings settings_for_run(const MachineSettings& from_file, const Options& options);

}  // namespace tp
