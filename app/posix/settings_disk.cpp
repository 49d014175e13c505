#include "app/settings_disk.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "outputs/file_text.h"
#include "services/quoted_text.h"

namespace tp {
namespace {

namespace fs = std::filesystem;

// As many links as the system itself follows before it gives up.
constexpr int kMostLinks = 40;
// Another game's write takes a few milliseconds; one that holds the folder
// this long with nothing written is stopped, and this game goes on without
// the write. While other games go on writing, this one waits its turn, up
// to its longest wait: on a busy disk several games' turns can take longer
// than the patience, though each of them is quick.
constexpr auto kLockPatience = std::chrono::seconds(2);
constexpr auto kLongestLockWait = std::chrono::seconds(10);
constexpr auto kLockRetry = std::chrono::milliseconds(5);
// The letters PendingOutput puts after ".NAME." in a temporary file's name.
constexpr std::size_t kTemporaryLetters = 6;

// When the folder last changed, in nanoseconds (0 when it cannot be told):
// every write of a settings or records file ends by putting the file into
// its folder, which changes the folder.
long long folder_changed_at(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return 0;
  return static_cast<long long>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
}

bool is_temporary_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

}  // namespace

// Follows one link at a time, reading a relative target from the link's own folder: `/a/s`
// pointing to `../b/t` becomes `/a/../b/t`. A path that does not exist is no link and comes back
// as it is. Forty links are followed; a forty-first, or a loop, is refused.
std::variant<fs::path, std::string> link_target(const fs::path& path) {
  fs::path at = path;
  for (int links = 0; links <= kMostLinks; ++links) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(at, error))) return at;
    const fs::path to = fs::read_symlink(at, error);
    if (error) return error.message();
    at = to.is_absolute() ? to : at.parent_path() / to;
  }
  return std::string("it is a chain of more than ") + std::to_string(kMostLinks) + " symbolic links";
}

std::variant<FolderLock, std::string> FolderLock::take(const fs::path& folder, Wait wait) {
  const fs::path name = folder.empty() ? fs::path(".") : folder;
  const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::string(std::strerror(errno));
  FolderLock lock(fd);
  const std::chrono::milliseconds patience = wait == Wait::a_moment ? kLockPatience : std::chrono::milliseconds(0);
  const auto started = std::chrono::steady_clock::now();
  auto give_up = started + patience;
  auto last_change = folder_changed_at(fd);
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return std::string(std::strerror(errno));
    const auto now = std::chrono::steady_clock::now();
    if (wait == Wait::a_moment && now < started + kLongestLockWait) {
      const auto change = folder_changed_at(fd);
      if (change != last_change) {
        last_change = change;
        give_up = std::min(now + patience, started + kLongestLockWait);
      }
    }
    if (now >= give_up) return std::string("another game is writing it");
    std::this_thread::sleep_for(kLockRetry);
  }
  return lock;
}

// Closing the descriptor also gives up the flock.
FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

std::variant<std::optional<FileOnDisk>, std::string> read_settings_file(const fs::path& path, std::size_t longest) {
  auto read = read_regular_file_text(path.string(), longest);
  if (auto* refusal = std::get_if<FileRefusal>(&read)) return refusal->reason;
  auto& text = std::get<std::optional<std::string>>(read);
  if (!text) return std::optional<FileOnDisk>{};
  FileOnDisk file;
  file.text = std::move(*text);
  struct stat status {};
  // When stat fails, the text is still returned and both flags keep their defaults. More than one
  // hard link matters because a rename over this name would part it from the others.
  if (::stat(path.c_str(), &status) == 0) {
    file.someone_elses = status.st_uid != ::geteuid();
    file.has_other_names = status.st_nlink > 1;
  }
  return std::optional<FileOnDisk>(std::move(file));
}

bool someone_elses_folder(const fs::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && status.st_uid != ::geteuid();
}

void clear_stale_temporaries(const fs::path& path) {
  const std::string start = "." + path.filename().string() + ".";
  const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    // For `settings.txt` the start `.settings.txt.` has 14 bytes, so only names of exactly 20
    // bytes go on to the letter check.
    if (name.size() != start.size() + kTemporaryLetters || !name.starts_with(start)) continue;
    bool letters = true;
    for (std::size_t i = start.size(); i < name.size(); ++i) letters = letters && is_temporary_letter(name[i]);
    // lstat looks at the entry itself, so a symbolic link is seen as a link and left alone. Only
    // regular files of this user are removed.
    struct stat status {};
    if (!letters || ::lstat(it->path().c_str(), &status) != 0) continue;
    if (S_ISREG(status.st_mode) && status.st_uid == ::geteuid()) ::unlink(it->path().c_str());
  }
}

std::optional<std::string> write_in_place(const fs::path& path, const std::string& text) {
  const std::string cannot = "cannot write " + quoted_path(path.string()) + ": ";
  // Without O_CREAT a missing file is an error, O_NOFOLLOW refuses a link as the last part, and
  // O_NONBLOCK keeps a pipe without a reader from hanging the open. O_TRUNC is left out so that
  // the old text is not emptied before the new is written.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return cannot + std::strerror(errno);
  int error = 0;
  for (std::size_t written = 0; written < text.size() && error == 0;) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    // A write that takes nothing is counted as a full disk; otherwise the loop would never end.
    if (n <= 0) error = n < 0 ? errno : ENOSPC;
    if (n > 0) written += static_cast<std::size_t>(n);
  }
  // Cuts off what remains of a longer old text: 50 new bytes over 80 old ones would leave 30
  // behind. The first error is the one told, and the file is closed in every case.
  if (error == 0 && ::ftruncate(fd, static_cast<off_t>(text.size())) != 0) error = errno;
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) return cannot + std::strerror(error);
  return std::nullopt;
}

}  // namespace tp
