#pragma once

#include <string_view>

namespace tp {

// Ctrl-C (SIGINT), SIGTERM and a closed terminal (SIGHUP) end the program at
// once with exit status 130, 143 or 129 and one line on stderr; on Windows
// Ctrl-C and Ctrl-Break as SIGINT, a closed console as SIGHUP, and the end
// of the session as SIGTERM. The temporary
// files of outputs not yet complete are removed first, so an interrupted run
// leaves nothing half-written behind; a recording is written a whole line at
// a time, so it keeps every key read before the signal.
void end_on_interrupt();

// The temporary files to remove if the program is interrupted. The text must
// stay in place until it is forgotten again.
void remove_if_interrupted(const char* path);
void forget_if_interrupted(const char* path);

// From now on an interrupt ends with exit status 5 (an output could not be
// written), its line going on with "; " and the note: how the recording is
// incomplete. The first note given stays; a very long one is cut.
void tell_on_interrupt(std::string_view note);

// While one lives, the interrupts above wait for this thread: a recording's
// line, its cut after a failed write and the note of it are never split by
// an interrupt. One at a time in a thread.
class InterruptsHeld {
 public:
  InterruptsHeld();
  ~InterruptsHeld();
  InterruptsHeld(const InterruptsHeld&) = delete;
  InterruptsHeld& operator=(const InterruptsHeld&) = delete;
};

}  // namespace tp
