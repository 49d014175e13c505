#include "app/system_files.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>

#include "app/windows/wide_text.h"

namespace tp::system_files {

// Every file is opened in binary: the C library would otherwise write each
// "\n" as "\r\n" and spoil every PNG and WAV.
int create_new(const std::string& path) {
  return ::_wopen(wide_text(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                  _S_IREAD | _S_IWRITE);
}

int open_to_read(const std::string& path) {
  return ::_wopen(wide_text(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

bool is_folder(int fd) {
  struct _stat64 status {};
  return ::_fstat64(fd, &status) == 0 && (status.st_mode & _S_IFDIR) != 0;
}

bool is_folder(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(wide_text(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::ptrdiff_t read_some(int fd, void* into, std::size_t count) {
  constexpr std::size_t kMostAtOnce = 1u << 30;
  return ::_read(fd, into, static_cast<unsigned>(count < kMostAtOnce ? count : kMostAtOnce));
}

std::ptrdiff_t write_some(int fd, const void* from, std::size_t count) {
  constexpr std::size_t kMostAtOnce = 1u << 30;
  return ::_write(fd, from, static_cast<unsigned>(count < kMostAtOnce ? count : kMostAtOnce));
}

int close_file(int fd) { return ::_close(fd) == 0 ? 0 : errno; }

int sync_file(int fd) {
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  if (handle == INVALID_HANDLE_VALUE) return EBADF;
  return FlushFileBuffers(handle) ? 0 : errno_for_last_error();
}

int cut_file(int fd, std::int64_t size) { return ::_chsize_s(fd, size); }

// Windows keeps no permission bits of this kind: a file made anew is the
// user's as any other.
std::optional<unsigned> permissions(const std::string&) { return std::nullopt; }

int set_permissions(int, unsigned) { return 0; }

// rename() never replaces a file on Windows. Written through, so the new
// name is on the disk when this returns, as a folder's sync makes it on Linux.
int replace_file(const std::string& from, const std::string& to) {
  if (MoveFileExW(wide_text(from).c_str(), wide_text(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return 0;
  }
  return errno_for_last_error();
}

// The console's interrupts come on a thread of their own, where any call may
// be made.
void remove_file(const char* path) { DeleteFileW(wide_text(path).c_str()); }

int lasting_copy(int fd) { return ::_dup(fd); }

std::tm local_time(std::time_t seconds) {
  std::tm local{};
  localtime_s(&local, &seconds);
  return local;
}

}  // namespace tp::system_files
