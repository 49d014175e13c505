#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>

namespace tp {

// A file the run will write at its end. It is claimed before the game starts
// (a temporary file beside the target, so an unwritable place is found out
// at once) and takes its name only when it is complete and on the disk, so
// nothing is ever left half-written under the target's name, not even by a
// power cut.
class PendingOutput {
 public:
  // The file is made with mode 0666 less the umask, as any ordinary file, or
  // with the mode given less the umask, so that a private file is never
  // readable by others, not even while it is being written.
  static std::variant<std::unique_ptr<PendingOutput>, std::string> claim(const std::string& path,
                                                                         mode_t mode = 0666);
  ~PendingOutput();
  PendingOutput(const PendingOutput&) = delete;
  PendingOutput& operator=(const PendingOutput&) = delete;

  // Writes the next part of the content; the reason on failure.
  std::optional<std::string> append(std::span<const std::uint8_t> content);
  // Gives the file these permission bits instead; the reason on failure.
  std::optional<std::string> set_mode(mode_t mode);
  // Gives the file this owner and group (-1 for the one it has); the reason
  // on failure.
  std::optional<std::string> set_owner(uid_t owner, gid_t group);
  // The file's status as it is being written.
  std::optional<std::string> status(struct stat& into) const;
  // Gives the complete file the target's name; the reason on failure, which
  // leaves the target as it was.
  std::optional<std::string> commit();
  // Gives the complete file this name only if no file has it, never
  // replacing one even when another program makes it at the same moment:
  // true when it took the name, false when the name is taken (the file stays
  // pending, for another name), or the reason on failure.
  std::variant<bool, std::string> commit_as_new(const std::string& path);

  const std::string& path() const { return path_; }

 private:
  PendingOutput(std::string path, std::string temporary, int fd)
      : path_(std::move(path)), temporary_(std::move(temporary)), fd_(fd) {}

  std::string path_;
  std::string temporary_;
  // Puts the content on the disk and closes the file, once; the error number.
  int finish_writing();

  int fd_;
  bool written_ = false;
  bool committed_ = false;
};

}  // namespace tp
