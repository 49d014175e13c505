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
  // The file is made with mode 0666 less the umask, as any ordinary file.
  static std::variant<std::unique_ptr<PendingOutput>, std::string> claim(const std::string& path);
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

  const std::string& path() const { return path_; }

 private:
  PendingOutput(std::string path, std::string temporary, SystemFile file)
      : path_(std::move(path)), temporary_(std::move(temporary)), file_(std::move(file)) {}

  std::string path_;
  std::string temporary_;
  SystemFile file_;
  bool committed_ = false;
};

}  // namespace tp
