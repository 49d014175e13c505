#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace tp::testing {

// Another program run by the check, started without a shell so no argument
// needs quoting. Its output can be kept to read once it has ended.
class ChildProcess {
 public:
  ChildProcess(const std::vector<std::string>& command, bool keep_output);
  // Its standard output, and its standard error unless told otherwise, go to
  // a new file, to be read while it runs.
  ChildProcess(const std::vector<std::string>& command, const std::string& output_file, bool with_errors = true);
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  // A child still running when its owner goes is killed: no run outlives the check.
  ~ChildProcess();

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // The exit status once the program has ended within `limit`; nothing if it
  // is still running then (it is left running) or was ended by a signal.
  std::optional<int> wait_for_exit(std::chrono::milliseconds limit);
  bool running();
  // Sends it a signal; false once it has ended.
  bool signal(int signal_number);
  void kill_now();
  // Everything it wrote to standard output and standard error, once it has ended.
  const std::string& output() const { return output_; }

 private:
  void collect_output();

  pid_t pid_ = -1;
  int output_pipe_ = -1;
  bool ended_ = false;
  std::optional<int> exit_status_;
  std::string output_;
};

// Runs a program to its end, at most `limit`, and gives its exit status and
// output; a program that overruns is killed and counts as failed.
struct Finished {
  bool ok = false;
  std::string output;
};
Finished run_to_end(const std::vector<std::string>& command, std::chrono::milliseconds limit);

}  // namespace tp::testing
