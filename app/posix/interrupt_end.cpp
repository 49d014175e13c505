#include "app/interrupt_end.h"

#include <signal.h>
#include <unistd.h>

#include <string_view>

#include "app/program_name.h"
#include "outputs/interrupt_cleanup.h"
#include "outputs/posix/ending_signals.h"
#include "platform/sdl/quiet_stderr.h"
#include "services/machine_stop.h"

namespace tp {
namespace {

// As much of the note as the line holds; the outputs cut a longer one.
constexpr std::size_t kLongestNote = 1024;

constexpr std::string_view kLongestWords = "terminated (SIGTERM)";

std::string_view words_for(int signal_number) {
  switch (signal_number) {
    case SIGINT:
      return "interrupted (Ctrl-C)";
    case SIGHUP:
      return "hung up (SIGHUP)";
    default:
      return kLongestWords;
  }
}

// Only async-signal-safe calls here: the line is put together by hand on the
// stack and written with one write(2).
extern "C" void interrupted(int signal_number) {
  remove_pending_outputs();
  // A closed terminal's pipe must not end the program before its status.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, nullptr);

  char line[kProgramName.size() + kLongestWords.size() + 2 + kLongestNote + 1];
  std::size_t length = 0;
  const auto add = [&](std::string_view text) {
    for (const char c : text) line[length++] = c;
  };
  add(kProgramName);
  add(words_for(signal_number));
  const std::string_view note = interrupt_note().substr(0, kLongestNote);
  if (!note.empty()) {
    add("; ");
    add(note);
  }
  add("\n");
  const ssize_t written = ::write(program_stderr_fd(), line, length);
  static_cast<void>(written);  // nothing more can be done about stderr now
  ::_exit(!note.empty() ? exit_status::kOutputFailed : 128 + signal_number);
}

}  // namespace

void end_on_interrupt() {
  struct sigaction action {};
  action.sa_handler = interrupted;
  // A second signal waits for the first one's line and end.
  action.sa_mask = ending_signals();
  for (int signal_number : kEndingSignals) ::sigaction(signal_number, &action, nullptr);
}

}  // namespace tp
