#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tp {

// An environment variable's value; nullopt when it is unset or empty.
std::optional<std::string> environment_variable(const char* name);

// The user's folder for settings: $XDG_CONFIG_HOME when it is an absolute
// path, else $HOME/.config; nullopt when neither is known.
std::optional<std::filesystem::path> config_folder();

}  // namespace tp
