#pragma once

namespace tp {

// The program's own lines go to a copy of stderr made at the start, not to
// descriptor 2 itself. The sound libraries are quietened now and then by
// pointing descriptor 2 elsewhere for a moment, from a thread of their own;
// a line of the game's told in that moment must still be seen. Call it
// first thing in main, while the process has one thread.
void keep_program_stderr_apart();

// Where the program's own lines go: the copy, or 2 when none could be made.
int program_stderr_fd();

}  // namespace tp
