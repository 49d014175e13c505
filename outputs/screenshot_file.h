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

// A screenshot is two indexed PNGs side by side: the picture exactly (as
// --screenshot writes it), and the picture in the 4:3 shape the screen
// gave it, for looking at and showing round.
struct SavedScreenshot {
  std::filesystem::path exact;
  std::filesystem::path four_by_three;
};

// Saves a screenshot under new names in the folder, made if missing:
// "trundlepaths-YYYYMMDD-HHMMSS.png" in local time and the same with
// "-4x3" before ".png"; then "-2", "-3"... so it never overwrites. Each is
// written whole under a temporary name and on the disk before it takes its
// own, which it claims without ever replacing a file, and neither keeps its
// name unless both do; a temporary file a killed game left there is
// removed. Returns the paths written, or a one-line reason.
std::variant<SavedScreenshot, std::string> save_screenshot(const PictureView& picture,
                                                           const std::filesystem::path& folder);
// The same, taken at a given moment.
std::variant<SavedScreenshot, std::string> save_screenshot(const PictureView& picture,
                                                           const std::filesystem::path& folder,
                                                           std::chrono::system_clock::time_point taken);

}  // namespace tp
