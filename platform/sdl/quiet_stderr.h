#pragma once

#if defined(__unix__)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace tp {

// The sound libraries under SDL write their own complaints to stderr when
// there is no sound card or server; the machine says it once, in one line,
// itself. Stderr goes nowhere while one of these lives.
class QuietStderr {
 public:
#if defined(__unix__)
  QuietStderr() : saved_(dup(STDERR_FILENO)) {
    const int nowhere = open("/dev/null", O_WRONLY);
    if (saved_ >= 0 && nowhere >= 0) dup2(nowhere, STDERR_FILENO);
    if (nowhere >= 0) close(nowhere);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
#else
  // Elsewhere the sound systems keep quiet of themselves.
  QuietStderr() {}
#endif
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

#if defined(__unix__)
 private:
  int saved_;
#endif
};

}  // namespace tp
