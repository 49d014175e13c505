#include "outputs/system_files.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>

#include "outputs/windows/wide_text.h"

namespace tp {
namespace {

std::error_code last_error() { return std::error_code(errno, std::generic_category()); }

std::error_code last_system_error() { return std::error_code(errno_for_last_error(), std::generic_category()); }

int fd_of(SystemFile::Handle handle) { return static_cast<int>(handle); }

// Few enough bytes for the C library's int counts.
constexpr std::size_t kMostAtOnce = std::size_t{1} << 30;

}  // namespace

// Every file is opened in binary: in text mode the C library would write each
// "\n" as "\r\n" and spoil every PNG and WAV. Paths go to Windows in UTF-16.
std::variant<SystemFile, std::error_code> SystemFile::create_new(const std::string& path) {
  const int fd = ::_wopen(wide_text(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                          _S_IREAD | _S_IWRITE);
  if (fd < 0) return last_error();
  return SystemFile(fd);
}

// Windows keeps no permission bits of this kind: a new file is its user's,
// as the one it takes the place of was.
std::variant<SystemFile, std::error_code> SystemFile::create_new_like(const std::string& path, const std::string&) {
  return create_new(path);
}

// Windows has no FIFOs that an open could wait for.
std::variant<SystemFile, std::error_code> SystemFile::open_to_read_at_once(const std::string& path) {
  return open_to_read(path);
}

std::variant<SystemFile, std::error_code> SystemFile::open_to_read(const std::string& path) {
  const int fd = ::_wopen(wide_text(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (fd >= 0) return SystemFile(fd);
  const std::error_code error = last_error();
  // The C library opens no folder; Windows itself does, with this flag, so a
  // folder opens and then tells itself one as on Linux.
  if (error != std::errc::permission_denied || !tp::is_folder(path)) return error;
  const HANDLE folder = CreateFileW(wide_text(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folder == INVALID_HANDLE_VALUE) return std::make_error_code(std::errc::is_a_directory);
  const int folder_fd = ::_open_osfhandle(reinterpret_cast<std::intptr_t>(folder), _O_RDONLY);
  if (folder_fd < 0) {
    CloseHandle(folder);
    return std::make_error_code(std::errc::is_a_directory);
  }
  return SystemFile(folder_fd);
}

SystemFile& SystemFile::operator=(SystemFile&& other) noexcept {
  if (this != &other) {
    close();
    handle_ = other.handle_;
    other.handle_ = kClosed;
  }
  return *this;
}

std::error_code SystemFile::write_all(std::span<const std::uint8_t> bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const std::size_t piece = std::min(bytes.size() - written, kMostAtOnce);
    const int n = ::_write(fd_of(handle_), bytes.data() + written, static_cast<unsigned>(piece));
    if (n < 0) return last_error();
    if (n == 0) return std::make_error_code(std::errc::no_space_on_device);
    written += static_cast<std::size_t>(n);
  }
  return {};
}

std::variant<std::size_t, std::error_code> SystemFile::read_some(std::span<char> out) {
  const int got = ::_read(fd_of(handle_), out.data(), static_cast<unsigned>(std::min(out.size(), kMostAtOnce)));
  if (got < 0) return last_error();
  return static_cast<std::size_t>(got);
}

std::variant<bool, std::error_code> SystemFile::is_folder() const {
  const auto file = reinterpret_cast<HANDLE>(::_get_osfhandle(fd_of(handle_)));
  BY_HANDLE_FILE_INFORMATION information{};
  if (file == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(file, &information)) return last_system_error();
  return (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

namespace {

FileKind kind_of_attributes(DWORD attributes) {
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return FileKind::folder;
  if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) return FileKind::device;
  return FileKind::regular;
}

}  // namespace

std::variant<FileKind, std::error_code> SystemFile::kind() const {
  const auto file = reinterpret_cast<HANDLE>(::_get_osfhandle(fd_of(handle_)));
  if (file == INVALID_HANDLE_VALUE) return std::make_error_code(std::errc::bad_file_descriptor);
  switch (GetFileType(file)) {
    case FILE_TYPE_DISK:
      break;
    case FILE_TYPE_PIPE:
      return FileKind::fifo;
    case FILE_TYPE_CHAR:
      return FileKind::device;
    default:
      return FileKind::other;
  }
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(file, &information)) return last_system_error();
  return kind_of_attributes(information.dwFileAttributes);
}

std::optional<FileKind> kind_of_file(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(wide_text(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  return kind_of_attributes(attributes);
}

std::error_code SystemFile::cut_to(std::uint64_t length) {
  if (const errno_t error = ::_chsize_s(fd_of(handle_), static_cast<__int64>(length))) {
    return std::error_code(error, std::generic_category());
  }
  return {};
}

// Windows keeps no permission bits of this kind: a new file is its user's, as
// the one it replaces was.
std::error_code SystemFile::take_permissions_of(const std::string&) { return {}; }

// The same file is the same volume and index, as Windows numbers them.
bool SystemFile::still_named(const char* path) const {
  const auto open = reinterpret_cast<HANDLE>(::_get_osfhandle(fd_of(handle_)));
  BY_HANDLE_FILE_INFORMATION open_info{}, named_info{};
  if (open == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(open, &open_info)) return false;
  const HANDLE named = CreateFileW(wide_text(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (named == INVALID_HANDLE_VALUE) return false;
  const bool read = GetFileInformationByHandle(named, &named_info) != 0;
  CloseHandle(named);
  return read && open_info.dwVolumeSerialNumber == named_info.dwVolumeSerialNumber &&
         open_info.nFileIndexHigh == named_info.nFileIndexHigh && open_info.nFileIndexLow == named_info.nFileIndexLow;
}

std::error_code SystemFile::sync_and_close() {
  const int fd = fd_of(handle_);
  handle_ = kClosed;
  std::error_code error;
  const auto file = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  if (file == INVALID_HANDLE_VALUE) {
    error = std::make_error_code(std::errc::bad_file_descriptor);
  } else if (!FlushFileBuffers(file)) {
    error = last_system_error();
  }
  if (::_close(fd) != 0 && !error) error = last_error();
  return error;
}

void SystemFile::close() {
  if (handle_ == kClosed) return;
  ::_close(fd_of(handle_));
  handle_ = kClosed;
}

bool is_folder(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(wide_text(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// rename() never replaces a file on Windows. Written through, the new name
// is on the disk when this returns, as a folder's sync makes it on Linux.
std::error_code rename_file(const std::string& from, const std::string& to) {
  if (!MoveFileExW(wide_text(from).c_str(), wide_text(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return last_system_error();
  }
  return {};
}

// Without MOVEFILE_REPLACE_EXISTING Windows gives no name that a file has,
// in one step.
std::error_code rename_file_if_free(const std::string& from, const std::string& to) {
  if (MoveFileExW(wide_text(from).c_str(), wide_text(to).c_str(), MOVEFILE_WRITE_THROUGH)) return {};
  return last_system_error();
}

// The console's interrupts come on a thread of their own, where any call may
// be made.
void remove_file(const char* path) { DeleteFileW(wide_text(path).c_str()); }

// The name is on the disk already: rename_file writes it through, and
// Windows flushes no folder.
void sync_folder_of(const std::string&) {}

std::tm local_time(std::time_t moment) {
  std::tm local{};
  localtime_s(&local, &moment);
  return local;
}

}  // namespace tp
