#include <windows.h>

#include <cstdlib>
#include <mutex>

#include "app/interrupt_cleanup.h"
#include "app/interrupt_ending.h"

namespace tp {
namespace {

// Taken by a thread that must not be interrupted halfway, and by the handler
// before it ends the program, so the handler waits for the thread.
std::mutex& held() {
  static std::mutex* const mutex = new std::mutex;  // outlives every thread
  return *mutex;
}

// Windows calls this on a thread of its own. The statuses are those of the
// signals each event stands for, so a script reads them as on Linux.
BOOL WINAPI console_event(DWORD event) {
  int status = 0;
  const char* words = nullptr;
  switch (event) {
    case CTRL_C_EVENT:
      words = "interrupted (Ctrl-C)";
      status = 130;
      break;
    case CTRL_BREAK_EVENT:
      words = "interrupted (Ctrl-Break)";
      status = 130;
      break;
    case CTRL_CLOSE_EVENT:
      words = "hung up (the console was closed)";
      status = 129;
      break;
    default:  // the user logs off or the machine shuts down
      words = "terminated (the session ends)";
      status = 143;
      break;
  }
  held().lock();
  std::_Exit(end_interrupted_run(words, status));
}

}  // namespace

void end_on_interrupt() { SetConsoleCtrlHandler(console_event, TRUE); }

InterruptsHeld::InterruptsHeld() { held().lock(); }

InterruptsHeld::~InterruptsHeld() { held().unlock(); }

}  // namespace tp
