#pragma once

#if defined(__unix__)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace tp {

// The sound libraries under SDL write their own complaints to stderr when
// there is no sound card or server; the machine says it once, in one line,
// itself. Stderr goes nowhere while one of these lives, and that is while
// the sound device is tried, on a thread of its own.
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
  QuietStderr() = default;
#endif
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

#if defined(__unix__)
 private:
  int saved_;
#endif
};

// So the program's own lines go to a copy of stderr made at the start, not
// to descriptor 2 itself: a line told while a QuietStderr lives must still
// be seen. std::cerr writes to the copy from then on. Call it first thing in
// main, while the process has one thread.
void keep_program_stderr_apart();

// Where the program's own lines go: the copy, or 2 when none could be made.
int program_stderr_fd();

}  // namespace tp
