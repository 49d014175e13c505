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

// Windows calls this on a thread of its own, so it waits for a line being
// written to be whole, and may make any call.
BOOL WINAPI console_event(DWORD event) {
  interrupt_hold().lock();
  remove_pending_outputs();
  const Ending ending = ending_for(event);
  char line[kProgramName.size() + kLongestWords + 2 + kLongestNote + 1];
  std::size_t length = 0;
  const auto add = [&](std::string_view text) {
    for (const char c : text) line[length++] = c;
  };
  add(kProgramName);
  add(ending.words.substr(0, kLongestWords));
  const std::string_view note = interrupt_note().substr(0, kLongestNote);
  if (!note.empty()) {
    add("; ");
    add(note);
  }
  add("\n");
  const int written = ::_write(program_stderr_fd(), line, static_cast<unsigned>(length));
  static_cast<void>(written);  // nothing more can be done about stderr now
  std::_Exit(!note.empty() ? exit_status::kOutputFailed : ending.status);
}

}  // namespace

void end_on_interrupt() { SetConsoleCtrlHandler(console_event, TRUE); }

}  // namespace tp
