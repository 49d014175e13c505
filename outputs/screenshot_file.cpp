#include "outputs/screenshot_file.h"

#include <ctime>
#include <fstream>
#include <optional>

#include "outputs/interrupt_cleanup.h"
#include "outputs/png_writer.h"
#include "outputs/system_files.h"
#include "outputs/user_folders.h"
#include "outputs/utf8_path.h"
#include "replay/quoted_text.h"

namespace tp {
namespace {

namespace fs = std::filesystem;

// Far more shots than anyone takes in one second.
constexpr int kMostShotsASecond = 1000;

// The pictures folder as user-dirs.dirs names it: a line
// XDG_PICTURES_DIR="$HOME/Pictures" or with an absolute path.
std::optional<fs::path> pictures_folder_from_user_dirs() {
  const auto config = config_folder();
  if (!config) return std::nullopt;
  std::ifstream file(*config / "user-dirs.dirs");
  constexpr std::string_view kStart = "XDG_PICTURES_DIR=\"";
  for (std::string line; std::getline(file, line);) {
    std::string_view text = line;
    text.remove_prefix(std::min(text.find_first_not_of(" \t"), text.size()));
    if (!text.starts_with(kStart) || !text.ends_with('"') || text.size() < kStart.size() + 1) continue;
    const std::string_view value = text.substr(kStart.size(), text.size() - kStart.size() - 1);
    if (value == "$HOME" || value.starts_with("$HOME/")) {
      const auto home = environment_variable("HOME");
      if (!home) return std::nullopt;
      return path_from_utf8(*home + std::string(value.substr(5)));
    }
    if (value.starts_with('/')) return path_from_utf8(value);
  }
  return std::nullopt;
}

std::string name_for(std::chrono::system_clock::time_point taken, int number) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(taken);
  const std::tm local = local_time(seconds);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  return "trundlepaths-" + std::string(stamp) + (number > 1 ? "-" + std::to_string(number) : "") + ".png";
}

}  // namespace

fs::path screenshot_folder() {
  if (auto pictures = system_pictures_folder()) return *pictures;
  if (auto pictures = environment_variable("XDG_PICTURES_DIR")) return path_from_utf8(*pictures);
  if (auto pictures = pictures_folder_from_user_dirs()) return *pictures;
  std::error_code error;
  fs::path current = fs::current_path(error);
  return error ? fs::path(".") : current;
}

std::variant<fs::path, std::string> save_screenshot(const PictureView& picture, const fs::path& folder) {
  return save_screenshot(picture, folder, std::chrono::system_clock::now());
}

std::variant<fs::path, std::string> save_screenshot(const PictureView& picture, const fs::path& folder,
                                                    std::chrono::system_clock::time_point taken) {
  const std::string cannot = "cannot save a screenshot in " + quoted_path(utf8_of(folder)) + ": ";
  auto png = encode_png(picture);
  if (auto* reason = std::get_if<std::string>(&png)) return cannot + *reason;
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return cannot + error.message();

  for (int number = 1; number <= kMostShotsASecond; ++number) {
    const std::string path = utf8_of(folder / name_for(taken, number));
    auto created = SystemFile::create_new(path);
    if (auto* refused = std::get_if<std::error_code>(&created)) {
      if (*refused == std::errc::file_exists) continue;
      return cannot + refused->message();
    }
    SystemFile& file = std::get<SystemFile>(created);
    remove_if_interrupted(path.c_str());
    std::error_code failure = file.write_all(std::get<std::vector<std::uint8_t>>(png));
    // On the disk before it is told as saved, so a power cut leaves no
    // screenshot cut short under its name.
    if (!failure) {
      failure = file.sync_and_close();
    } else {
      file.close();
    }
    if (failure) remove_file(path);
    forget_if_interrupted(path.c_str());
    if (failure) return "cannot write the screenshot " + quoted_path(path) + ": " + failure.message();
    sync_folder_of(path);
    return path_from_utf8(path);
  }
  return cannot + "every name for this second is taken";
}

}  // namespace tp
