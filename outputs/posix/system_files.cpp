#include "outputs/system_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace tp {
namespace {

std::error_code last_error() { return std::error_code(errno, std::generic_category()); }

int fd_of(SystemFile::Handle handle) { return static_cast<int>(handle); }

}  // namespace

std::variant<SystemFile, std::error_code> SystemFile::create_new(const std::string& path) {
  // O_EXCL: made here or not at all. The kernel takes the umask off the mode.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return last_error();
  return SystemFile(fd);
}

std::variant<SystemFile, std::error_code> SystemFile::create_new_like(const std::string& path,
                                                                      const std::string& like) {
  struct stat old {};
  // When the old file cannot be examined, the new one is made as an ordinary file.
  if (::stat(like.c_str(), &old) != 0) return create_new(path);
  const mode_t mode = old.st_mode & 07777;
  // Never more open than the old file's mode, which the umask may narrow;
  // the group first, as a change of group may take the set-group bit away.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 0777);
  if (fd < 0) return last_error();
  SystemFile file(fd);
  struct stat made {};
  std::error_code error;
  if (::fstat(fd, &made) != 0) error = last_error();
  // A uid of -1 leaves the owner as it is; only the group changes.
  if (!error && made.st_gid != old.st_gid && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0)
    error = last_error();
  // Makes up for the umask: a 0664 file made under umask 022 starts as 0644 and becomes 0664 here.
  if (!error && (made.st_mode & 07777) != mode && ::fchmod(fd, mode) != 0) error = last_error();
  // The caller gets no handle after a failure, so the new file is removed here.
  if (error) {
    file.close();
    ::unlink(path.c_str());
    return error;
  }
  return file;
}

// O_NONBLOCK lets the open of a FIFO without a writer return at once, and O_NOCTTY keeps a
// terminal from becoming the controlling one.
std::variant<SystemFile, std::error_code> SystemFile::open_to_read_at_once(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return last_error();
  SystemFile file(fd);
  // Reads wait as usual from here on.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return last_error();
  return file;
}

std::variant<SystemFile, std::error_code> SystemFile::open_to_read(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return last_error();
  return SystemFile(fd);
}

// The descriptor held so far is closed first, and the source gives its own up, so that it is not
// closed twice.
SystemFile& SystemFile::operator=(SystemFile&& other) noexcept {
  if (this != &other) {
    close();
    handle_ = other.handle_;
    other.handle_ = kClosed;
  }
  return *this;
}

// A write may take only a part: if 4 of 10 bytes go, the loop continues with the other 6. One
// interrupted by a signal is repeated, and a result of 0 counts as a full disk, so the loop cannot
// spin. After an error, the bytes already written remain in the file.
std::error_code SystemFile::write_all(std::span<const std::uint8_t> bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd_of(handle_), bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return last_error();
    if (n == 0) return std::make_error_code(std::errc::no_space_on_device);
    written += static_cast<std::size_t>(n);
  }
  return {};
}

// Gives at most one read's worth, which may be less than `out` holds; 0 for a non-empty `out`
// means the end of the file.
std::variant<std::size_t, std::error_code> SystemFile::read_some(std::span<char> out) {
  for (;;) {
    const ssize_t got = ::read(fd_of(handle_), out.data(), out.size());
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) return last_error();
  }
}

std::variant<bool, std::error_code> SystemFile::is_folder() const {
  struct stat status {};
  if (::fstat(fd_of(handle_), &status) != 0) return last_error();
  return S_ISDIR(status.st_mode);
}

namespace {

FileKind kind_of_mode(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::regular;
  if (S_ISDIR(mode)) return FileKind::folder;
  if (S_ISFIFO(mode)) return FileKind::fifo;
  if (S_ISSOCK(mode)) return FileKind::socket;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return FileKind::device;
  return FileKind::other;
}

}  // namespace

std::variant<FileKind, std::error_code> SystemFile::kind() const {
  struct stat status {};
  if (::fstat(fd_of(handle_), &status) != 0) return last_error();
  return kind_of_mode(status.st_mode);
}

// stat follows symbolic links, so a link to a device counts as a device. Any failure to examine
// the path gives nullopt, not only a missing file.
std::optional<FileKind> kind_of_file(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return kind_of_mode(status.st_mode);
}

bool SystemFile::still_named(const char* path) const {
  struct stat open {}, named {};
  if (::fstat(fd_of(handle_), &open) != 0 || ::stat(path, &named) != 0) return false;
  return open.st_nlink > 0 && open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// Only the length changes; the write position stays where it was.
std::error_code SystemFile::cut_to(std::uint64_t length) {
  if (::ftruncate(fd_of(handle_), static_cast<off_t>(length)) != 0) return last_error();
  return {};
}

// Takes the mode bits but not the group, unlike create_new_like. A path that cannot be examined
// leaves the permissions alone and is no error.
std::error_code SystemFile::take_permissions_of(const std::string& path) {
  struct stat old {};
  if (::stat(path.c_str(), &old) != 0) return {};
  if (::fchmod(fd_of(handle_), old.st_mode & 07777) != 0) return last_error();
  return {};
}

// The handle is given up first, so the file counts as closed even when the sync fails. An fsync
// error takes precedence over one from close.
std::error_code SystemFile::sync_and_close() {
  const int fd = fd_of(handle_);
  handle_ = kClosed;
  std::error_code error = ::fsync(fd) == 0 ? std::error_code() : last_error();
  if (::close(fd) != 0 && !error) error = last_error();
  return error;
}

void SystemFile::close() {
  if (handle_ == kClosed) return;
  ::close(fd_of(handle_));
  handle_ = kClosed;
}

bool is_folder(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::error_code rename_file(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return last_error();
  return {};
}

// The kernel refuses a taken name in the same step as the rename. EINVAL and ENOSYS lead to the
// fallback; other errors, such as EEXIST, are final.
std::error_code rename_file_if_free(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  if (errno != EINVAL && errno != ENOSYS) return last_error();
  // A file system without the exclusive rename: a second name made
  // exclusively, then the first one taken away.
  if (::link(from.c_str(), to.c_str()) != 0) return last_error();
  ::unlink(from.c_str());
  return {};
}

void remove_file(const char* path) { ::unlink(path); }

void sync_folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // "out/a.png" gives "out", "a.png" gives "." and "/a.png" gives "/", where the plain substring
  // would be empty.
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// localtime_r fills the caller's own struct, not a static one shared between calls.
std::tm local_time(std::time_t moment) {
  std::tm local{};
  localtime_r(&moment, &local);
  return local;
}

}  // namespace tp
