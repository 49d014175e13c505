#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <variant>

#include "services/picture.h"

namespace tp {

// The folder for screenshots: $XDG_PICTURES_DIR if it is an absolute path,
// else the pictures folder named in the user's user-dirs.dirs, else the
// current folder, else (when that is the root of the file system) the home
// folder; never the root itself: empty when there is no other.
std::filesystem::path screenshot_folder();

// Saves the picture as an indexed PNG (as --screenshot writes) under a new
// name in the folder, made if missing: "trundlepaths-YYYYMMDD-HHMMSS.png" in
// local time, then "-2", "-3"... so it never overwrites. It is written whole
// under a temporary name and on the disk before it takes its own, which it
// claims without ever replacing a file; a temporary file a killed game left
// there is removed. Returns the path written, or a one-line reason.
std::variant<std::filesystem::path, std::string> save_screenshot(const PictureView& picture,
                                                                 const std::filesystem::path& folder);
// The same, taken at a given moment.
std::variant<std::filesystem::path, std::string> save_screenshot(const PictureView& picture,
                                                                 const std::filesystem::path& folder,
                                                                 std::chrono::system_clock::time_point taken);

}  // namespace tp
