#pragma once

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
  // The file is made with mode 0666 less the umask, as any ordinary file.
  static std::variant<std::unique_ptr<PendingOutput>, std::string> claim(const std::string& path);
  ~PendingOutput();
  PendingOutput(const PendingOutput&) = delete;
  PendingOutput& operator=(const PendingOutput&) = delete;

  // Writes the next part of the content; the reason on failure.
  std::optional<std::string> append(std::span<const std::uint8_t> content);
  // Gives the file these permission bits instead; the reason on failure.
  std::optional<std::string> set_mode(unsigned mode);
  // Gives the complete file the target's name; the reason on failure, which
  // leaves the target as it was.
  std::optional<std::string> commit();

  const std::string& path() const { return path_; }

 private:
  PendingOutput(std::string path, std::string temporary, int fd)
      : path_(std::move(path)), temporary_(std::move(temporary)), fd_(fd) {}

  std::string path_;
  std::string temporary_;
  int fd_;
  bool committed_ = false;
};

}  // namespace tp
