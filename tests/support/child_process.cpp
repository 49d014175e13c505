#include "tests/support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <thread>

#include "tests/support/launch.h"

namespace tp::testing {

using namespace std::chrono_literals;

ChildProcess::ChildProcess(const std::vector<std::string>& command, bool keep_output) {
  int pipe_ends[2] = {-1, -1};
  Launch how;
  how.command = command;
  how.own_group = true;
  if (keep_output && ::pipe2(pipe_ends, O_CLOEXEC) == 0) how.out = how.err = pipe_ends[1];
  pid_ = launch(how);
  if (pipe_ends[1] >= 0) ::close(pipe_ends[1]);
  output_pipe_ = pipe_ends[0];
}

ChildProcess::ChildProcess(const std::vector<std::string>& command, const std::string& output_file, bool with_errors) {
  const int output = ::open(output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (output < 0) return;
  Launch how;
  how.command = command;
  how.own_group = true;
  how.out = output;
  if (with_errors) how.err = output;
  pid_ = launch(how);
  ::close(output);
}

ChildProcess::~ChildProcess() {
  if (started() && !ended_) {
    kill_now();
  }
  if (output_pipe_ >= 0) close(output_pipe_);
}

void ChildProcess::collect_output() {
  if (output_pipe_ < 0) return;
  std::array<char, 4096> buffer{};
  for (;;) {
    const ssize_t got = read(output_pipe_, buffer.data(), buffer.size());
    if (got > 0) {
      output_.append(buffer.data(), static_cast<std::size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  close(output_pipe_);
  output_pipe_ = -1;
}

std::optional<int> ChildProcess::wait_for_exit(std::chrono::milliseconds limit) {
  if (!started()) return std::nullopt;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!ended_) {
    int status = 0;
    const pid_t got = waitpid(pid_, &status, WNOHANG);
    if (got == pid_) {
      ended_ = true;
      // A child ended by a signal leaves exit_status_ empty, so the caller gets nothing although
      // ended_ is set.
      if (WIFEXITED(status)) exit_status_ = WEXITSTATUS(status);
      break;
    }
    if (got < 0 && errno != EINTR) {
      ended_ = true;
      break;
    }
    // Tested after waitpid, so a limit of 0 ms still looks once; running relies on that to notice
    // a child that has just ended.
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(20ms);
  }
  collect_output();
  return exit_status_;
}

bool ChildProcess::running() {
  wait_for_exit(0ms);
  return started() && !ended_;
}

bool ChildProcess::signal(int signal_number) { return running() && ::kill(pid_, signal_number) == 0; }

void ChildProcess::kill_now() {
  if (!started() || ended_) return;
  // The whole group: a script killed alone would leave its program holding
  // the output's pipe, and the reading of the output would never end.
  if (::kill(-pid_, SIGKILL) != 0) ::kill(pid_, SIGKILL);
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  ended_ = true;
  collect_output();
}

Finished run_to_end(const std::vector<std::string>& command, std::chrono::milliseconds limit) {
  ChildProcess child(command, true);
  const std::optional<int> status = child.wait_for_exit(limit);
  if (!status) child.kill_now();
  // An empty status does not equal 0, so a killed or unstarted program gives ok = false.
  return Finished{status == 0, child.output()};
}

}  // namespace tp::testing
