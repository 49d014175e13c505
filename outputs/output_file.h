#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "outputs/system_files.h"

namespace tp {

// A file the run will write at its end. It is claimed before the game starts
// (a temporary file beside the target, so an unwritable place is found out
// at once) and takes its name only when it is complete and on the disk, so
// nothing is ever left half-written under the target's name, not even by a
// power cut.
class PendingOutput {
 public:
  // The file is made with mode 0666 less the umask, as any ordinary file, or
  // with the permissions the target has, from the moment it is made. A
  // target that is there and no regular file (a device, a FIFO) is refused:
  // it would be replaced.
  enum class Permissions { ordinary, of_the_target };
  static std::variant<std::unique_ptr<PendingOutput>, std::string> claim(
      const std::string& path, Permissions permissions = Permissions::ordinary);
  ~PendingOutput();
  PendingOutput(const PendingOutput&) = delete;
  PendingOutput& operator=(const PendingOutput&) = delete;

  // Writes the next part of the content; the reason on failure.
  std::optional<std::string> append(std::span<const std::uint8_t> content);
  // Gives the file the permissions the target has now, if it is there: a
  // file the user keeps private stays so. The reason on failure.
  std::optional<std::string> take_permissions_of_target();
  // Gives the complete file the target's name; the reason on failure, which
  // leaves the target as it was.
  std::optional<std::string> commit();
  // Gives the complete file this name only if no file has it, never
  // replacing one even when another program makes it at the same moment:
  // true when it took the name, false when the name is taken (the file stays
  // pending, for another name), or the reason on failure.
  std::variant<bool, std::string> commit_as_new(const std::string& path);
  // Takes a name given by commit_as_new away again: the file is pending
  // under its temporary name once more. The reason on failure.
  std::optional<std::string> withdraw();

  const std::string& path() const { return path_; }

 private:
  PendingOutput(std::string path, std::string temporary, SystemFile file)
      : path_(std::move(path)), temporary_(std::move(temporary)), file_(std::move(file)) {}

  std::string path_;
  std::string temporary_;
  // Puts the content on the disk and closes the file, once.
  std::error_code finish_writing();

  SystemFile file_;
  bool written_ = false;
  bool committed_ = false;
};

}  // namespace tp
