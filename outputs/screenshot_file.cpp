#include "outputs/screenshot_file.h"

#include <ctime>
#include <fstream>
#include <optional>
#include <string_view>
#include <utility>

#include "outputs/four_by_three.h"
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

std::string name_for(std::chrono::system_clock::time_point taken, int number, std::string_view ending) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(taken);
  const std::tm local = local_time(seconds);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  return "trundlepaths-" + std::string(stamp) + (number > 1 ? "-" + std::to_string(number) : "") + std::string(ending) +
         ".png";
}

// A file claimed under its name: made new, and taken away again unless it
// was written whole.
class NewFile {
 public:
  explicit NewFile(std::string path) : path_(std::move(path)) {
    auto created = SystemFile::create_new(path_);
    if (auto* refused = std::get_if<std::error_code>(&created)) {
      refused_ = *refused;
      return;
    }
    file_.emplace(std::move(std::get<SystemFile>(created)));
    remove_if_interrupted(path_.c_str());
  }
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;
  ~NewFile() {
    if (!file_) return;
    file_->close();
    if (!kept_) remove_file(path_);
    forget_if_interrupted(path_.c_str());
  }

  bool claimed() const { return file_.has_value(); }
  std::error_code refused() const { return refused_; }
  const std::string& path() const { return path_; }

  // Writes the bytes and closes the file, which is on the disk before it is
  // told as saved, so a power cut leaves no screenshot cut short under its
  // name.
  std::error_code write(const std::vector<std::uint8_t>& bytes) {
    std::error_code failure = file_->write_all(bytes);
    if (!failure) return file_->sync_and_close();
    file_->close();
    return failure;
  }
  void keep() { kept_ = true; }

 private:
  std::string path_;
  std::optional<SystemFile> file_;
  std::error_code refused_;
  bool kept_ = false;
};

}  // namespace

fs::path screenshot_folder() {
  if (auto pictures = system_pictures_folder()) return *pictures;
  if (auto pictures = environment_variable("XDG_PICTURES_DIR")) return path_from_utf8(*pictures);
  if (auto pictures = pictures_folder_from_user_dirs()) return *pictures;
  std::error_code error;
  fs::path current = fs::current_path(error);
  return error ? fs::path(".") : current;
}

std::variant<SavedScreenshot, std::string> save_screenshot(const PictureView& picture, const fs::path& folder) {
  return save_screenshot(picture, folder, std::chrono::system_clock::now());
}

std::variant<SavedScreenshot, std::string> save_screenshot(const PictureView& picture, const fs::path& folder,
                                                           std::chrono::system_clock::time_point taken) {
  const std::string cannot = "cannot save a screenshot in " + quoted_path(utf8_of(folder)) + ": ";
  auto exact_png = encode_png(picture);
  if (auto* reason = std::get_if<std::string>(&exact_png)) return cannot + *reason;
  auto wide_png = encode_png(at_four_by_three(picture).view());
  if (auto* reason = std::get_if<std::string>(&wide_png)) return cannot + *reason;
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return cannot + error.message();

  for (int number = 1; number <= kMostShotsASecond; ++number) {
    // A number is free when both its names are.
    NewFile exact(utf8_of(folder / name_for(taken, number, "")));
    if (exact.refused() == std::errc::file_exists) continue;
    if (!exact.claimed()) return cannot + exact.refused().message();
    NewFile wide(utf8_of(folder / name_for(taken, number, "-4x3")));
    if (wide.refused() == std::errc::file_exists) continue;
    if (!wide.claimed()) return cannot + wide.refused().message();
    for (auto [file, png] : {std::pair{&exact, &exact_png}, std::pair{&wide, &wide_png}}) {
      if (const std::error_code failure = file->write(std::get<std::vector<std::uint8_t>>(*png))) {
        return "cannot write the screenshot " + quoted_path(file->path()) + ": " + failure.message();
      }
    }
    exact.keep();
    wide.keep();
    sync_folder_of(exact.path());
    return SavedScreenshot{path_from_utf8(exact.path()), path_from_utf8(wide.path())};
  }
  return cannot + "every name for this second is taken";
}

}  // namespace tp
