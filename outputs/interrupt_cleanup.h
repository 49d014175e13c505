#pragma once

#include <string_view>

namespace tp {

// Ctrl-C, SIGTERM and a closed terminal end the program at once. The
// temporary files of outputs not yet complete are removed first, so an
// interrupted run leaves nothing half-written behind; a recording is written
// a whole line at a time, so it keeps every key read before the signal.

// The temporary files to remove if the program is interrupted. The text must
// stay in place until it is forgotten again.
void remove_if_interrupted(const char* path);
void forget_if_interrupted(const char* path);

// From now on an interrupt ends with exit status 5 (an output could not be
// written), its line going on with "; " and the note: how the recording is
// incomplete. The first note given stays; a very long one is cut.
void tell_on_interrupt(std::string_view note);

// The recording an interrupt looks at before it ends the run: when `path`
// no longer names `file` (it or its folder was removed), the interrupt tells
// `gone_note` as it would a note told. One at a time; forgotten again with
// unwatch_on_interrupt before the file or the text goes.
class SystemFile;
void watch_on_interrupt(const SystemFile& file, const char* path, std::string_view gone_note);
void unwatch_on_interrupt(const SystemFile& file);

// For the signal's handler, and safe in it: removes every temporary file
// still pending, and gives the note told (empty when none was), or the
// watched recording's when it is gone.
void remove_pending_outputs();
std::string_view interrupt_note();

// While one lives, those interrupts wait for this thread: a recording's
// line, its cut after a failed write and the note of it are never split by
// an interrupt.
class InterruptsHeld {
 public:
  InterruptsHeld();
  ~InterruptsHeld();
  InterruptsHeld(const InterruptsHeld&) = delete;
  InterruptsHeld& operator=(const InterruptsHeld&) = delete;
};

}  // namespace tp
