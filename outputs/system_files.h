#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>

namespace tp {

// What a name in a folder is.
enum class FileKind { regular, folder, fifo, socket, device, other };

// All that the outputs ask of the operating system: files made new, read,
// written whole, put on the disk and given their names. Each system answers
// in a folder of its own, of which the build compiles the one for the system
// it builds for: outputs/posix/ for Linux and the other Unix systems
// (system_files.cpp for these, interrupts_held.cpp for InterruptsHeld of
// outputs/interrupt_cleanup.h). Another system adds its folder with the same
// two files and changes nothing here.
//
// A failure is the system's error as a std::error_code, whose message() is
// the system's own words; a name already taken is std::errc::file_exists.
class SystemFile {
 public:
  using Handle = std::intptr_t;

  // A new file for writing, never one that exists already; ordinary
  // permissions (on POSIX 0666 less the umask).
  static std::variant<SystemFile, std::error_code> create_new(const std::string& path);
  // The same with the permissions of the file at `like` from the moment it is
  // made, when there is one there (on POSIX its mode exactly and its group):
  // a private file's new content is never readable by others on the way.
  static std::variant<SystemFile, std::error_code> create_new_like(const std::string& path, const std::string& like);
  static std::variant<SystemFile, std::error_code> open_to_read(const std::string& path);
  // The same without waiting for anything to open it: a FIFO with no
  // writer opens at once (and is then found out by kind()).
  static std::variant<SystemFile, std::error_code> open_to_read_at_once(const std::string& path);

  SystemFile(SystemFile&& other) noexcept : handle_(other.handle_) { other.handle_ = kClosed; }
  SystemFile& operator=(SystemFile&& other) noexcept;
  SystemFile(const SystemFile&) = delete;
  SystemFile& operator=(const SystemFile&) = delete;
  ~SystemFile() { close(); }

  bool is_open() const { return handle_ != kClosed; }

  // Writes every byte, going on after a short or interrupted write. A file
  // that takes nothing more has no room left (std::errc::no_space_on_device).
  std::error_code write_all(std::span<const std::uint8_t> bytes);
  std::error_code write_all(std::string_view text) {
    return write_all(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  }
  // The next bytes into `out`, at most its size; 0 at the file's end.
  std::variant<std::size_t, std::error_code> read_some(std::span<char> out);
  std::variant<bool, std::error_code> is_folder() const;
  std::variant<FileKind, std::error_code> kind() const;
  // Cuts the file back to its first `length` bytes.
  std::error_code cut_to(std::uint64_t length);
  // Gives it the permissions of the file at `path` when there is one there.
  std::error_code take_permissions_of(const std::string& path);
  // Whether `path` still names this file: false once it, or a folder it was
  // in, was removed or given another name. Safe in a signal's handler.
  bool still_named(const char* path) const;
  // Puts the content on the disk and closes the file; the first failure.
  std::error_code sync_and_close();
  // Closes it with nothing more to say.
  void close();

 private:
  static constexpr Handle kClosed = -1;
  explicit SystemFile(Handle handle) : handle_(handle) {}

  Handle handle_ = kClosed;
};

bool is_folder(const std::string& path);
// What is at `path`, links followed; nullopt when nothing is.
std::optional<FileKind> kind_of_file(const std::string& path);
// Gives `from` the name `to`, in place of the file of that name if any.
std::error_code rename_file(const std::string& from, const std::string& to);
// Gives `from` the name `to` only if no file has it, even one made by
// another program at the same moment; std::errc::file_exists when one has.
std::error_code rename_file_if_free(const std::string& from, const std::string& to);
// Safe in a signal's handler.
void remove_file(const char* path);
inline void remove_file(const std::string& path) { remove_file(path.c_str()); }

// Puts the folder holding `path` on the disk, so a name just made or changed
// in it survives a power cut. The file's content is on the disk already when
// this is called; a folder that cannot be synced (some file systems refuse)
// only leaves the name less sure to last, which loses nothing now, so it is
// not told.
void sync_folder_of(const std::string& path);

// The moment in the user's local time.
std::tm local_time(std::time_t moment);

}  // namespace tp
