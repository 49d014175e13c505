#pragma once

namespace tp {

// Ctrl-C (SIGINT), SIGTERM and a closed terminal (SIGHUP) end the program at
// once with exit status 130, 143 or 129 and one line on stderr, after the
// temporary files of the outputs not yet complete are removed; once a
// recording is incomplete, with exit status 5 and the note of it (see
// outputs/interrupt_cleanup.h).
void end_on_interrupt();

}  // namespace tp
