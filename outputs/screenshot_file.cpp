#include "outputs/screenshot_file.h"

#include <ctime>
#include <fstream>
#include <memory>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>

#include "outputs/four_by_three.h"
#include "outputs/output_file.h"
#include "outputs/png_writer.h"
#include "outputs/system_files.h"
#include "outputs/user_folders.h"
#include "outputs/utf8_path.h"
#include "services/quoted_text.h"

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

bool is_root(const fs::path& folder) { return folder.has_root_directory() && folder.relative_path().empty(); }

// A game killed while it wrote a screenshot leaves its temporary file
// ".trundlepaths-....png.XXXXXX"; one that old is no game's any more.
constexpr auto kStaleAfter = std::chrono::minutes(1);
constexpr std::size_t kTemporaryLetters = 6;

void clear_stale_temporaries(const fs::path& folder) {
  const auto now = fs::file_time_type::clock::now();
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = utf8_of(it->path().filename());
    const std::size_t png = name.rfind(".png.");
    if (!name.starts_with(".trundlepaths-") || png == std::string::npos ||
        name.size() != png + std::string_view(".png.").size() + kTemporaryLetters) {
      continue;
    }
    std::error_code status_error;
    if (!fs::is_regular_file(it->symlink_status(status_error)) || status_error) continue;
    const auto written = fs::last_write_time(it->path(), status_error);
    if (!status_error && now - written > kStaleAfter) remove_file(utf8_of(it->path()));
  }
}

}  // namespace

fs::path screenshot_folder() {
  // A relative path is to be ignored, as if it were not set.
  if (auto pictures = system_pictures_folder()) return *pictures;
  if (auto pictures = environment_variable("XDG_PICTURES_DIR"); pictures && path_from_utf8(*pictures).is_absolute()) {
    return path_from_utf8(*pictures);
  }
  if (auto pictures = pictures_folder_from_user_dirs()) return *pictures;
  // The current folder, unless it is the root of the file system (a game
  // started from a desktop menu): then the home folder.
  std::error_code error;
  const fs::path current = fs::current_path(error);
  if (!error && !is_root(current)) return current;
  if (auto home = environment_variable("HOME")) {
    if (const fs::path folder = path_from_utf8(*home); folder.is_absolute() && !is_root(folder)) return folder;
  }
  return fs::path();
}

std::variant<SavedScreenshot, std::string> save_screenshot(const PictureView& picture, const fs::path& folder) {
  return save_screenshot(picture, folder, std::chrono::system_clock::now());
}

std::variant<SavedScreenshot, std::string> save_screenshot(const PictureView& picture, const fs::path& folder,
                                                           std::chrono::system_clock::time_point taken) {
  if (folder.empty()) {
    return std::string("cannot save a screenshot: there is no pictures folder, and no home folder to put it in");
  }
  const std::string cannot = "cannot save a screenshot in " + quoted_path(utf8_of(folder)) + ": ";
  auto exact_png = encode_png(picture);
  if (auto* reason = std::get_if<std::string>(&exact_png)) return cannot + *reason;
  auto wide_png = encode_png(at_four_by_three(picture).view());
  if (auto* reason = std::get_if<std::string>(&wide_png)) return cannot + *reason;
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return cannot + error.message();
  clear_stale_temporaries(folder);

  // Each is written whole under a temporary name, then given the first free
  // pair of names: a game killed at any moment leaves no picture cut short
  // under a screenshot's name.
  std::unique_ptr<PendingOutput> exact;
  std::unique_ptr<PendingOutput> wide;
  for (auto [output, ending, png] : {std::tuple{&exact, "", &exact_png}, std::tuple{&wide, "-4x3", &wide_png}}) {
    auto claimed = PendingOutput::claim(utf8_of(folder / name_for(taken, 1, ending)));
    if (auto* reason = std::get_if<std::string>(&claimed)) return *reason;
    *output = std::get<std::unique_ptr<PendingOutput>>(std::move(claimed));
    if (auto reason = (*output)->append(std::get<std::vector<std::uint8_t>>(*png))) return *reason;
  }
  for (int number = 1; number <= kMostShotsASecond; ++number) {
    // A number is free when both its names are.
    auto took = exact->commit_as_new(utf8_of(folder / name_for(taken, number, "")));
    if (auto* reason = std::get_if<std::string>(&took)) return *reason;
    if (!std::get<bool>(took)) continue;
    auto took_wide = wide->commit_as_new(utf8_of(folder / name_for(taken, number, "-4x3")));
    if (std::holds_alternative<bool>(took_wide) && std::get<bool>(took_wide)) {
      return SavedScreenshot{path_from_utf8(exact->path()), path_from_utf8(wide->path())};
    }
    // Not both, so neither: the exact one goes back under its temporary name.
    if (auto reason = exact->withdraw()) return *reason;
    if (auto* reason = std::get_if<std::string>(&took_wide)) return *reason;
  }
  return cannot + "every name for this second is taken";
}

}  // namespace tp
