#include "outputs/user_folders.h"

#include <cstdlib>

namespace tp {

std::optional<std::string> environment_variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

std::optional<std::filesystem::path> config_folder() {
  // A relative XDG_CONFIG_HOME is to be ignored, as if it were not set.
  if (auto config = environment_variable("XDG_CONFIG_HOME"); config && std::filesystem::path(*config).is_absolute()) {
    return std::filesystem::path(*config);
  }
  if (auto home = environment_variable("HOME")) return std::filesystem::path(*home) / ".config";
  return std::nullopt;
}

std::string no_config_folder_reason() { return "neither $XDG_CONFIG_HOME nor $HOME is set"; }

std::optional<std::filesystem::path> data_folder() {
  if (auto data = environment_variable("XDG_DATA_HOME"); data && std::filesystem::path(*data).is_absolute()) {
    return std::filesystem::path(*data);
  }
  if (auto home = environment_variable("HOME")) return std::filesystem::path(*home) / ".local" / "share";
  return std::nullopt;
}

// The pictures folder comes from the XDG variables and files, which the
// screenshots read themselves.
std::optional<std::filesystem::path> system_pictures_folder() { return std::nullopt; }

}  // namespace tp
