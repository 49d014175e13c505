#include "app/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "app/interrupt_cleanup.h"

namespace tp {
namespace {

std::string failure(const std::string& path, int error) {
  return "cannot write '" + path + "': " + std::strerror(error);
}

}  // namespace

std::variant<std::unique_ptr<PendingOutput>, std::string> PendingOutput::claim(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
    return "cannot write '" + path + "': it is a directory";
  }
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string temporary = folder + "." + base + ".XXXXXX";
  std::vector<char> name(temporary.begin(), temporary.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return failure(path, errno);
  // mkstemp makes the file private; an output is an ordinary file.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  std::unique_ptr<PendingOutput> output(new PendingOutput(path, name.data(), fd));
  remove_if_interrupted(output->temporary_.c_str());
  return output;
}

PendingOutput::~PendingOutput() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_) ::unlink(temporary_.c_str());
  forget_if_interrupted(temporary_.c_str());
}

std::optional<std::string> PendingOutput::append(std::span<const std::uint8_t> content) {
  if (fd_ < 0) return "cannot write '" + path_ + "': it is closed already";
  std::size_t written = 0;
  while (written < content.size()) {
    const ssize_t n = ::write(fd_, content.data() + written, content.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return failure(path_, errno);
    written += static_cast<std::size_t>(n);
  }
  return std::nullopt;
}

std::optional<std::string> PendingOutput::commit() {
  if (fd_ < 0) return "cannot write '" + path_ + "': it is closed already";
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) return failure(path_, errno);
  if (::rename(temporary_.c_str(), path_.c_str()) != 0) return failure(path_, errno);
  committed_ = true;
  forget_if_interrupted(temporary_.c_str());
  return std::nullopt;
}

}  // namespace tp
