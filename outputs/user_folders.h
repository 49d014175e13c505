#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tp {

// An environment variable's value; nullopt when it is unset or empty.
std::optional<std::string> environment_variable(const char* name);

// The user's folder for settings: $XDG_CONFIG_HOME when it is an absolute
// path, else $HOME/.config; on Windows the roaming application data folder
// (%APPDATA%), or the program's own folder in portable mode (a file named
// "portable" beside it). nullopt when none is known.
std::optional<std::filesystem::path> config_folder();
// Why config_folder() knows none, in the system's words.
std::string no_config_folder_reason();

// The user's folder for the data a program keeps: $XDG_DATA_HOME when it is
// an absolute path, else $HOME/.local/share; on Windows the roaming
// application data folder (%APPDATA%), or the program's own folder in
// portable mode. nullopt when none is known.
std::optional<std::filesystem::path> data_folder();

// The pictures folder as the system itself keeps it (Windows' known folder,
// or the program's own folder in portable mode);
// nullopt where the system keeps none, or it is not known.
std::optional<std::filesystem::path> system_pictures_folder();

}  // namespace tp
