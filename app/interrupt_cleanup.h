#pragma once

namespace tp {

// Ctrl-C (SIGINT) and SIGTERM end the program at once with exit status 130
// or 143. A recording loses nothing by it, as each of its lines is flushed
// when written; the temporary files of outputs not yet complete are removed
// first, so an interrupted run leaves nothing half-written behind.
void end_on_interrupt();

// The temporary files to remove if the program is interrupted. The text must
// stay in place until it is forgotten again.
void remove_if_interrupted(const char* path);
void forget_if_interrupted(const char* path);

}  // namespace tp
