#include "outputs/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "outputs/folder_sync.h"
#include "outputs/interrupt_cleanup.h"
#include "outputs/write_all.h"
#include "replay/quoted_text.h"

namespace tp {
namespace {

// Enough tries that only a folder that refuses every new name runs out.
constexpr int kTemporaryNameTries = 100;

std::string failure(const std::string& path, int error) {
  return "cannot write " + quoted_path(path) + ": " + std::strerror(error);
}

// ".name.XXXXXX" beside the target: hidden, and plainly whose it is.
std::string temporary_name_for(const std::string& path, std::mt19937& random) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string name = folder + "." + base + ".";
  std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
  for (int i = 0; i < 6; ++i) name += kLetters[letter(random)];
  return name;
}

}  // namespace

std::variant<std::unique_ptr<PendingOutput>, std::string> PendingOutput::claim(const std::string& path, mode_t mode) {
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
    return "cannot write " + quoted_path(path) + ": it is a directory";
  }
  std::random_device seed;
  std::mt19937 random(seed());
  int error = EEXIST;
  for (int tries = 0; tries < kTemporaryNameTries && error == EEXIST; ++tries) {
    std::string temporary = temporary_name_for(path, random);
    // The kernel takes the umask off the mode itself.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
      error = errno;
      continue;
    }
    std::unique_ptr<PendingOutput> output(new PendingOutput(path, std::move(temporary), fd));
    remove_if_interrupted(output->temporary_.c_str());
    return output;
  }
  return failure(path, error);
}

PendingOutput::~PendingOutput() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_) ::unlink(temporary_.c_str());
  forget_if_interrupted(temporary_.c_str());
}

std::optional<std::string> PendingOutput::append(std::span<const std::uint8_t> content) {
  if (fd_ < 0) return "cannot write " + quoted_path(path_) + ": it is closed already";
  if (const int error = write_all(fd_, content)) return failure(path_, error);
  return std::nullopt;
}

std::optional<std::string> PendingOutput::set_mode(mode_t mode) {
  if (fd_ < 0) return "cannot write " + quoted_path(path_) + ": it is closed already";
  if (::fchmod(fd_, mode) != 0) return failure(path_, errno);
  return std::nullopt;
}

std::optional<std::string> PendingOutput::set_owner(uid_t owner, gid_t group) {
  if (fd_ < 0) return "cannot write " + quoted_path(path_) + ": it is closed already";
  if (::fchown(fd_, owner, group) != 0) return failure(path_, errno);
  return std::nullopt;
}

std::optional<std::string> PendingOutput::status(struct stat& into) const {
  if (fd_ < 0) return "cannot write " + quoted_path(path_) + ": it is closed already";
  if (::fstat(fd_, &into) != 0) return failure(path_, errno);
  return std::nullopt;
}

int PendingOutput::finish_writing() {
  if (written_) return 0;
  if (fd_ < 0) return EBADF;
  const int fd = fd_;
  fd_ = -1;
  // On the disk before it takes the name: a power cut then leaves the old
  // file or the new one, never a name with nothing in it.
  int error = ::fsync(fd) == 0 ? 0 : errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  written_ = error == 0;
  return error;
}

std::optional<std::string> PendingOutput::commit() {
  if (fd_ < 0 && !written_) return "cannot write " + quoted_path(path_) + ": it is closed already";
  if (committed_) return "cannot write " + quoted_path(path_) + ": it is written already";
  if (const int error = finish_writing()) return failure(path_, error);
  if (::rename(temporary_.c_str(), path_.c_str()) != 0) return failure(path_, errno);
  committed_ = true;
  forget_if_interrupted(temporary_.c_str());
  sync_folder_of(path_);
  return std::nullopt;
}

std::variant<bool, std::string> PendingOutput::commit_as_new(const std::string& path) {
  if (fd_ < 0 && !written_) return "cannot write " + quoted_path(path) + ": it is closed already";
  if (committed_) return "cannot write " + quoted_path(path) + ": it is written already";
  if (const int error = finish_writing()) return failure(path, error);
  if (::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0) {
    if (errno == EEXIST) return false;
    if (errno != EINVAL && errno != ENOSYS) return failure(path, errno);
    // A file system without the exclusive rename: a second name made
    // exclusively, then the temporary one taken away.
    if (::link(temporary_.c_str(), path.c_str()) != 0) {
      if (errno == EEXIST) return false;
      return failure(path, errno);
    }
    ::unlink(temporary_.c_str());
  }
  path_ = path;
  committed_ = true;
  forget_if_interrupted(temporary_.c_str());
  sync_folder_of(path_);
  return true;
}

}  // namespace tp
