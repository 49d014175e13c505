/*
 * Wraps the POSIX file calls for the rest of the program. Opening, reading and writing give the
 * system's raw result and leave the reason in errno; most of the others return 0 or the errno
 * value itself, which later calls cannot overwrite.
 */
#include "app/system_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace tp::system_files {

int create_new(const std::string& path) {
  // The kernel takes the umask off the mode itself.
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

int open_to_read(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }

// A failed fstat counts as no folder.
bool is_folder(int fd) {
  struct stat status {};
  return ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
}

bool is_folder(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// This and write_some may move fewer bytes than asked or stop with EINTR, so callers must loop.
std::ptrdiff_t read_some(int fd, void* into, std::size_t count) { return ::read(fd, into, count); }

std::ptrdiff_t write_some(int fd, const void* from, std::size_t count) { return ::write(fd, from, count); }

int close_file(int fd) { return ::close(fd) == 0 ? 0 : errno; }

int sync_file(int fd) { return ::fsync(fd) == 0 ? 0 : errno; }

int cut_file(int fd, std::int64_t size) { return ::ftruncate(fd, static_cast<off_t>(size)) == 0 ? 0 : errno; }

std::optional<unsigned> permissions(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  // The mask drops the file type and keeps the setuid, setgid and sticky bits.
  return static_cast<unsigned>(status.st_mode & 07777);
}

int set_permissions(int fd, unsigned bits) { return ::fchmod(fd, static_cast<mode_t>(bits)) == 0 ? 0 : errno; }

// An existing target is replaced in one step; both names must be on the same file system.
int replace_file(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Takes a plain pointer and calls only unlink, so a signal handler can use it.
void remove_file(const char* path) { ::unlink(path); }

// Picks the lowest free descriptor from 10 up, clear of the standard three.
int lasting_copy(int fd) { return ::fcntl(fd, F_DUPFD_CLOEXEC, 10); }

std::tm local_time(std::time_t seconds) {
  std::tm local{};
  localtime_r(&seconds, &local);
  return local;
}

}  // namespace tp::system_files
