#include "platform/sdl/quiet_stderr.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <iostream>
#include <streambuf>

namespace tp {
namespace {

std::atomic<int> own_fd{STDERR_FILENO};

// Unbuffered, as stderr is: every piece goes out as it is written.
class DescriptorWriter : public std::streambuf {
 public:
  explicit DescriptorWriter(int fd) : fd_(fd) {}

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
  }

  std::streamsize xsputn(const char* text, std::streamsize count) override {
    std::streamsize written = 0;
    while (written < count) {
      const ssize_t n = ::write(fd_, text + written, static_cast<std::size_t>(count - written));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      written += n;
    }
    return written;
  }

 private:
  int fd_;
};

}  // namespace

QuietStderr::QuietStderr() : saved_(::dup(STDERR_FILENO)) {
  const int nowhere = ::open("/dev/null", O_WRONLY);
  if (saved_ >= 0 && nowhere >= 0) ::dup2(nowhere, STDERR_FILENO);
  if (nowhere >= 0) ::close(nowhere);
}

QuietStderr::~QuietStderr() {
  if (saved_ < 0) return;
  ::dup2(saved_, STDERR_FILENO);
  ::close(saved_);
}

void keep_program_stderr_apart() {
  // Above the low numbers, so nothing that expects 0, 1 or 2 takes it.
  const int copy = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 10);
  if (copy < 0) return;  // no copy: the lines go to descriptor 2 as usual
  // Never destroyed: std::cerr is flushed through it at the very end, after
  // every static object of the program is gone.
  static DescriptorWriter* const writer = new DescriptorWriter(copy);
  std::cerr.rdbuf(writer);
  own_fd.store(copy);
}

int program_stderr_fd() { return own_fd.load(); }

}  // namespace tp
