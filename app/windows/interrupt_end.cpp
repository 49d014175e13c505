// windows.h first: the others need what it declares.
#include <windows.h>

#include <io.h>

#include <cstdlib>
#include <string_view>

#include "app/interrupt_end.h"
#include "app/program_name.h"
#include "outputs/interrupt_cleanup.h"
#include "outputs/windows/held_interrupts.h"
#include "platform/sdl/quiet_stderr.h"
#include "services/machine_stop.h"

namespace tp {
namespace {

// As much of the note as the line holds; the outputs cut a longer one.
constexpr std::size_t kLongestNote = 1024;
constexpr std::size_t kLongestWords = 40;

struct Ending {
  std::string_view words;
  int status;  // that of the signal the event stands for, so scripts read it as on Linux
};

Ending ending_for(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
      return {"interrupted (Ctrl-C)", 130};
    case CTRL_BREAK_EVENT:
      return {"interrupted (Ctrl-Break)", 130};
    case CTRL_CLOSE_EVENT:
      return {"hung up (the console was closed)", 129};
    default:  // the user logs off or the machine shuts down
      return {"terminated (the session ends)", 143};
  }
}

// Set, under the hold, once the program is ending by itself: from then on
// the C runtime is being taken down, and an event that comes now has
// nothing to remove or tell.
bool ending = false;
// Where the handler writes its line, taken at the start: the handler never
// asks the C runtime for it.
HANDLE line_handle = INVALID_HANDLE_VALUE;

void note_the_end() {
  interrupt_hold().lock();
  ending = true;
  interrupt_hold().unlock();
}

// Windows calls this on a thread of its own, so it waits for a line being
// written to be whole, and may make any call but into the C runtime, which
// the program's own end may be taking down at that moment.
BOOL WINAPI console_event(DWORD event) {
  interrupt_hold().lock();
  if (ending) {
    interrupt_hold().unlock();
    return TRUE;
  }
  remove_pending_outputs();
  const Ending stop = ending_for(event);
  char line[kProgramName.size() + kLongestWords + 2 + kLongestNote + 1];
  std::size_t length = 0;
  const auto add = [&](std::string_view text) {
    for (const char c : text) line[length++] = c;
  };
  add(kProgramName);
  add(stop.words.substr(0, kLongestWords));
  const std::string_view note = interrupt_note().substr(0, kLongestNote);
  if (!note.empty()) {
    add("; ");
    add(note);
  }
  add("\n");
  DWORD written = 0;
  static_cast<void>(WriteFile(line_handle, line, static_cast<DWORD>(length), &written, nullptr));
  // Nothing more can be done about stderr now; the process ends here, the
  // C runtime left as it is.
  ExitProcess(!note.empty() ? exit_status::kOutputFailed : stop.status);
}

}  // namespace

void end_on_interrupt() {
  line_handle = reinterpret_cast<HANDLE>(::_get_osfhandle(program_stderr_fd()));
  std::atexit(note_the_end);
  SetConsoleCtrlHandler(console_event, TRUE);
}

}  // namespace tp
