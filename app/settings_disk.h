#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace tp {

// The file at the end of a chain of symbolic links, whether it is there or
// not: the file a settings file linked from elsewhere really is. A link
// that only leads to itself gives a one-line reason.
std::variant<std::filesystem::path, std::string> link_target(const std::filesystem::path& path);

// The settings' own ways with the file system; each system answers in a
// folder of its own (app/posix/settings_disk.cpp).

// A folder held for one game at a time (flock on the folder itself, so no
// lock file is left behind), released when the lock is destroyed. Two games
// that write the same settings file take turns: each reads the file again
// and changes it under the lock.
class FolderLock {
 public:
  // Waits a moment for another game to finish its write, or not at all; the
  // reason when the folder cannot be held.
  enum class Wait { a_moment, not_at_all };
  static std::variant<FolderLock, std::string> take(const std::filesystem::path& folder, Wait wait = Wait::a_moment);
  ~FolderLock();
  FolderLock(FolderLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  FolderLock& operator=(FolderLock&&) = delete;

 private:
  explicit FolderLock(int fd) : fd_(fd) {}
  int fd_;
};

// A settings file as it is on the disk now.
struct FileOnDisk {
  std::string text;
  bool someone_elses = false;    // it belongs to another user
  bool has_other_names = false;  // other names (hard links) name it too
};

// Reads a regular file of at most `longest` bytes: nullopt when nothing is
// there, the text, or a one-line reason for anything else (a folder, a FIFO,
// a device, a socket, a file too long). Opened without waiting, so a FIFO
// never holds the game at its start.
std::variant<std::optional<FileOnDisk>, std::string> read_settings_file(const std::filesystem::path& path,
                                                                        std::size_t longest);

// Whether the folder at `path` belongs to another user: what is in it is
// not this player's to read or write.
bool someone_elses_folder(const std::filesystem::path& path);

// Removes what an earlier game killed in the middle of a write left behind:
// the temporary files ".NAME.XXXXXX" beside `path` that belong to this user.
// Called under the folder's lock, when no write of another game is under way.
void clear_stale_temporaries(const std::filesystem::path& path);

// Writes the whole text over the file's own content, for a file that has
// other names (hard links) which must go on naming it. The reason on failure.
std::optional<std::string> write_in_place(const std::filesystem::path& path, const std::string& text);

}  // namespace tp
