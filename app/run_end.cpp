#include "app/run_end.h"

#include <ostream>

#include "app/program_name.h"
#include "services/machine_stop.h"

namespace tp {

int tell_run_end(const RunEnd& end, std::ostream& err) {
  const bool stopped_badly = end.exit_status != exit_status::kOk;
  if (end.incomplete_recording) {
    for (const std::string& failure : end.failures) err << kProgramName << failure << '\n';
    err << kProgramName << (stopped_badly ? end.reason + "; " : "") << *end.incomplete_recording << '\n';
    return exit_status::kOutputFailed;
  }
  if (stopped_badly) err << kProgramName << end.reason << '\n';
  for (const std::string& failure : end.failures) err << kProgramName << failure << '\n';
  // A lost output is what the player most needs to know of, whatever
  // else ended the run.
  if (!end.failures.empty()) return exit_status::kOutputFailed;
  return end.exit_status;
}

}  // namespace tp
