/*
 * Saves a picture as a PNG named after the local time, and finds the folder for it. The picture is
 * encoded before the disk is touched; then a new file is created, written, synced and closed, and
 * removed again if one of these steps fails. Failures come back as a message in place of the path.
 * The shorter save_screenshot supplies the present time to the longer one.
 */
#include "app/screenshot_file.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <optional>

#include "app/folder_sync.h"
#include "app/interrupt_cleanup.h"
#include "app/png_writer.h"
#include "app/quoted_text.h"
#include "app/system_files.h"
#include "app/user_folders.h"
#include "app/utf8_path.h"
#include "app/write_all.h"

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
  // A missing file needs no test: the first getline fails and the answer is nullopt.
  std::ifstream file(*config / "user-dirs.dirs");
  constexpr std::string_view kStart = "XDG_PICTURES_DIR=\"";
  for (std::string line; std::getline(file, line);) {
    std::string_view text = line;
    // On a blank line the search gives npos, and min turns that into the line's length, since
    // removing more than is there is undefined.
    text.remove_prefix(std::min(text.find_first_not_of(" \t"), text.size()));
    // The size test is for a line that is just XDG_PICTURES_DIR=" with one quote: it passes both
    // other tests, and its value's length, 18 - 18 - 1, would wrap round.
    if (!text.starts_with(kStart) || !text.ends_with('"') || text.size() < kStart.size() + 1) continue;
    const std::string_view value = text.substr(kStart.size(), text.size() - kStart.size() - 1);
    if (value == "$HOME" || value.starts_with("$HOME/")) {
      const auto home = environment_variable("HOME");
      if (!home) return std::nullopt;
      // "$HOME" is 5 characters, so "$HOME/Pictures" leaves "/Pictures" to add to the home folder,
      // and "$HOME" alone leaves nothing.
      return path_from_utf8(*home + std::string(value.substr(5)));
    }
    if (value.starts_with('/')) return path_from_utf8(value);
  }
  return std::nullopt;
}

std::string name_for(std::chrono::system_clock::time_point taken, int number) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(taken);
  const std::tm local = system_files::local_time(seconds);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  // The first shot of a second ends in "-090507.png", the next in "-090507-2.png".
  return "trundlepaths-" + std::string(stamp) + (number > 1 ? "-" + std::to_string(number) : "") + ".png";
}

}  // namespace

// The first source that answers wins; the current folder is the last resort, or "." when even that
// cannot be found.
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
    const int fd = system_files::create_new(path);
    // A name is tested by creating it, so another program cannot take it between a look and the
    // creation.
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return cannot + std::strerror(errno);
    // Registered only once the file is this call's own, so an interruption never removes a file
    // that was there before.
    remove_if_interrupted(path.c_str());
    int failure = write_all(fd, std::get<std::vector<std::uint8_t>>(png));
    // On the disk before it is told as saved, so a power cut leaves no
    // screenshot cut short under its name.
    if (failure == 0) failure = system_files::sync_file(fd);
    // Closed even after a failed write; the earlier error is the one that is told.
    if (const int closed = system_files::close_file(fd); closed != 0 && failure == 0) failure = closed;
    if (failure != 0) system_files::remove_file(path.c_str());
    forget_if_interrupted(path.c_str());
    if (failure != 0) return "cannot write the screenshot " + quoted_path(path) + ": " + std::strerror(failure);
    // The sync above covers the content; the new name is an entry in the folder, which needs a
    // sync of its own.
    sync_folder_of(path);
    return path_from_utf8(path);
  }
  return cannot + "every name for this second is taken";
}

}  // namespace tp
