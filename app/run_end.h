#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace tp {

// How a run that got as far as the game ended: the game's own end, the
// window closed, a headless run's stop, or any other stop of the machine.
struct RunEnd {
  int exit_status = 0;  // the stopped machine's
  std::string reason;   // why it stopped; told when the status is not 0
  std::vector<std::string> failures;  // outputs that could not be written at the end
  std::optional<std::string> incomplete_recording;  // Recorder::incomplete_note()
};

// Tells the end on `err`, one "trundlepaths: " line each, and gives the
// program's exit status. An output lost, a recording left incomplete
// included, makes it 5 (an output could not be written) whatever stopped the
// run; an incomplete recording is the last line, the stop's reason, if told,
// in front of it.
int tell_run_end(const RunEnd& end, std::ostream& err);

}  // namespace tp
