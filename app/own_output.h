#pragma once

#include <iosfwd>

namespace tp {

// A write to a pipe whose reader has gone (a closed terminal, `| head`) then
// fails instead of ending the program by SIGPIPE: the game plays on and says
// so at its end. Call it first thing in main. Each system answers in its
// folder (app/posix/reader_gone.cpp).
void keep_on_when_the_reader_goes();

// Keeps the system's error of the first write to standard output that
// failed, for the line that tells it. Call it first thing in main.
void remember_output_errors();

// The program's exit status once its own output is through: standard output
// is flushed, and when it or standard error could not take every line, a
// line says so on stderr (if stderr still takes one) and a run that had
// ended well ends with exit_status::kOwnOutputFailed instead; one that had
// not keeps its own status.
int status_after_own_output(int status, std::ostream& out, std::ostream& err);

}  // namespace tp
