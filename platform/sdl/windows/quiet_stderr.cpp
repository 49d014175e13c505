#include "platform/sdl/quiet_stderr.h"

#include <io.h>

#include <atomic>
#include <iostream>
#include <streambuf>

namespace tp {
namespace {

constexpr int kStderr = 2;

std::atomic<int> own_fd{kStderr};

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
      const int n = ::_write(fd_, text + written, static_cast<unsigned>(count - written));
      if (n <= 0) break;
      written += n;
    }
    return written;
  }

 private:
  int fd_;
};

}  // namespace

// Windows' sound systems under SDL keep quiet of themselves: stderr stays.
QuietStderr::QuietStderr() = default;

QuietStderr::~QuietStderr() = default;

void keep_program_stderr_apart() {
  const int copy = ::_dup(kStderr);
  if (copy < 0) return;  // no copy: the lines go to descriptor 2 as usual
  // Never destroyed: std::cerr is flushed through it at the very end.
  static DescriptorWriter* const writer = new DescriptorWriter(copy);
  std::cerr.rdbuf(writer);
  own_fd.store(copy);
}

int program_stderr_fd() { return own_fd.load(); }

}  // namespace tp
