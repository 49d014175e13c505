#include "app/file_text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "app/system_files.h"

namespace tp {
namespace {

// Large enough that a file at the limit takes few calls, small enough that
// a refusal has read little past it.
constexpr std::size_t kPiece = 64 * 1024;

// Closes the file however the reading ends.
class OpenFile {
 public:
  explicit OpenFile(const std::string& path) : fd_(system_files::open_to_read(path)) {}
  ~OpenFile() {
    if (fd_ >= 0) system_files::close_file(fd_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

FileRefusal system_refusal(int error) { return FileRefusal{false, std::strerror(error)}; }

}  // namespace

std::string size_words(std::size_t bytes) {
  constexpr std::size_t kKiB = 1024;
  constexpr std::size_t kMiB = kKiB * kKiB;
  if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  if (bytes >= kKiB && bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KiB";
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

std::variant<std::string, FileRefusal> read_file_text(const std::string& path, std::size_t longest) {
  const OpenFile file(path);
  if (file.fd() < 0) {
    const int error = errno;
    // Windows opens no folder as a file, and says only that access is denied.
    if (error != ENOENT && system_files::is_folder(path)) return FileRefusal{false, "it is a folder"};
    return system_refusal(error);
  }
  if (system_files::is_folder(file.fd())) return FileRefusal{false, "it is a folder"};

  std::string text;
  while (text.size() <= longest) {
    const std::size_t had = text.size();
    const std::size_t wanted = std::min(kPiece, longest + 1 - had);
    text.resize(had + wanted);
    const std::ptrdiff_t got = system_files::read_some(file.fd(), text.data() + had, wanted);
    if (got < 0 && errno == EINTR) {
      text.resize(had);
      continue;
    }
    if (got < 0) return system_refusal(errno);
    text.resize(had + static_cast<std::size_t>(got));
    if (got == 0) return text;
  }
  return FileRefusal{true, "it is larger than " + size_words(longest)};
}

}  // namespace tp
