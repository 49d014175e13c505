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
  // a file that is there but cannot be read (a folder, a FIFO, a device, too
  // long) or is not a settings file at all (mostly lines that are not
  // `name = value`) gives one warning and the defaults, and is never written
  // over (what the user wrote in it stays). What an earlier game killed in
  // the middle of a write left beside the file is cleared.
  static SettingsFile read(const std::filesystem::path& path, std::vector<std::string>& warnings);

  const WindowSettings& settings() const { return text_.settings(); }
  const std::filesystem::path& path() const { return path_; }

  // Gives the named settings these values in the file as it is on the disk
  // now, read again under the folder's lock, so that what another game
  // running at the same time wrote survives; every other line stays as it
  // is, the user's comments, unknown lines and values this game could not
  // read among them. The file is replaced through a temporary file beside
  // it and a rename (the folder made if missing), made with the file's mode
  // and given its group; a link stays a link, its target replaced in its
  // own folder; a file with other names (hard links) is written in place so
  // that they go on naming it. A file that holds the values already is left
  // untouched; one that belongs to another user is never written. On failure
  // nothing is changed and the answer is a one-line reason, without the
  // program's name in front.
  std::optional<std::string> write(const WindowSettings& settings, SettingNames names = kEverySetting);
  // Makes the file with every setting at these values when there is none,
  // so the player finds what can be set; a file that is there, whoever made
  // it, is left as it is. The same answer as write's.
  std::optional<std::string> make_if_missing(const WindowSettings& settings);

 private:
  SettingsFile(std::filesystem::path path, SettingsText text) : path_(std::move(path)), text_(std::move(text)) {}
  enum class Only { when_missing, never };
  std::optional<std::string> write(const WindowSettings& settings, SettingNames names, Only only);

  std::filesystem::path path_;
  SettingsText text_;
  std::optional<std::string> unreadable_;  // why the file there could not be read
};

// The command line wins for the run: the file's settings with the options
// given on it applied. Giving a volume turns a remembered mute off.
WindowSettings settings_for_run(const WindowSettings& from_file, const Options& options);

}  // namespace tp
