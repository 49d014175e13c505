#pragma once

#include <string_view>

namespace tp {

// The end of a run that an interrupt cuts short, for the system's own
// handler: removes the temporary files of outputs not yet complete, writes
// "trundlepaths: " and `words` (with the recording's note, if one was told)
// to stderr in one write, and gives the exit status to end with: `status`,
// or 5 when a recording is incomplete. Only calls that are safe in a signal
// handler.
int end_interrupted_run(std::string_view words, int status);

}  // namespace tp
