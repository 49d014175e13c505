#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <variant>

#include "services/picture.h"

namespace tp {

// The folder for screenshots: $XDG_PICTURES_DIR if set, else the pictures
// folder named in the user's user-dirs.dirs, else the current folder.
std::filesystem::path screenshot_folder();

// Saves the picture as an indexed PNG (as --screenshot writes) under a new
// name in the folder, made if missing: "trundlepaths-YYYYMMDD-HHMMSS.png" in
// local time, then "-2", "-3"... so it never overwrites. The file is created
// exclusively and removed again if it cannot be written whole. Returns the
// path written, or a one-line reason.
std::variant<std::filesystem::path, std::string> save_screenshot(const PictureView& picture,
                                                                 const std::filesystem::path& folder);
// The same, taken at a given moment.
std::variant<std::filesystem::path, std::string> save_screenshot(const PictureView& picture,
                                                                 const std::filesystem::path& folder,
                                                                 std::chrono::system_clock::time_point taken);

}  // namespace tp
