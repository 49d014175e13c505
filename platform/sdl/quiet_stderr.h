#pragma once

namespace tp {

// The sound libraries under SDL write their own complaints to stderr when
// there is no sound card or server; the machine says it once, in one line,
// itself. Stderr goes nowhere while one of these lives, and that is while
// the sound device is tried, on a thread of its own. Each system does this
// its own way (platform/sdl/posix/quiet_stderr.cpp).
class QuietStderr {
 public:
  QuietStderr();
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

// So the program's own lines go to a copy of stderr made at the start, not
// to descriptor 2 itself: a line told while a QuietStderr lives must still
// be seen. std::cerr writes to the copy from then on. Call it first thing in
// main, while the process has one thread.
void keep_program_stderr_apart();

// Where the program's own lines go: the copy, or 2 when none could be made.
int program_stderr_fd();

}  // namespace tp
