#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/launch.h"

namespace tp::testing {

// The real program in a child process, started as a shell would start it,
// with its stdout and stderr read through pipes: a limit on the size of
// files it writes leaves them alone, and what it says can be read while it
// runs.
class ProgramRun {
 public:
  struct Setup {
    std::vector<std::string> args;
    std::filesystem::path folder;  // its current folder
    // RLIMIT_FSIZE: a write past it fails with EFBIG, as on a full disk
    // (SIGXFSZ is ignored, as a shell may have it).
    std::optional<rlim_t> file_size_limit;
    std::optional<mode_t> umask;
    // Set on top of the test's own; a variable without a value is unset.
    std::map<std::string, std::optional<std::string>> environment;
    // Its stdout into this file (e.g. /dev/full) instead of a pipe.
    std::optional<std::string> stdout_file = std::nullopt;
    // Its stdout or stderr a pipe whose reader has gone before it starts.
    bool stdout_reader_gone = false;
    bool stderr_reader_gone = false;
  };

  struct Ended {
    bool exited = false;
    int status = -1;  // the exit status, or the signal that ended it
    std::string out;
    std::string err;
  };

  explicit ProgramRun(const Setup& setup) {
    int out_pipe[2], err_pipe[2];
    if (::pipe2(out_pipe, O_CLOEXEC) != 0) return;
    if (::pipe2(err_pipe, O_CLOEXEC) != 0) {
      ::close(out_pipe[0]);
      ::close(out_pipe[1]);
      return;
    }
    const int out_file = setup.stdout_file ? ::open(setup.stdout_file->c_str(), O_WRONLY | O_CLOEXEC) : -1;
    // Closed before the program starts, so its first write finds no reader.
    for (auto [gone, read_end] : {std::pair{setup.stdout_reader_gone, &out_pipe[0]},
                                  std::pair{setup.stderr_reader_gone, &err_pipe[0]}}) {
      if (!gone) continue;
      ::close(*read_end);
      *read_end = -1;
    }
    const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    Launch how;
    how.command = {TP_PROGRAM};
    how.command.insert(how.command.end(), setup.args.begin(), setup.args.end());
    how.folder = setup.folder;
    how.environment = setup.environment;
    how.file_size_limit = setup.file_size_limit;
    how.umask = setup.umask;
    how.in = nothing;
    how.out = out_file >= 0 ? out_file : out_pipe[1];
    how.err = err_pipe[1];
    if (nothing >= 0 && (out_file >= 0 || !setup.stdout_file)) pid_ = launch(how);
    if (nothing >= 0) ::close(nothing);
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    if (out_file >= 0) {
      ::close(out_file);
      if (out_pipe[0] >= 0) ::close(out_pipe[0]);
      out_pipe[0] = -1;
    }
    out_fd_ = out_pipe[0];
    err_fd_ = err_pipe[0];
  }

  ~ProgramRun() {
    if (pid_ > 0 && !ended_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (out_fd_ >= 0) ::close(out_fd_);
    if (err_fd_ >= 0) ::close(err_fd_);
  }
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  bool started() const { return pid_ > 0; }

  // Reads what it says until stderr holds `text`; false when the program
  // closed its output first, or after a minute in which nothing came.
  bool wait_for_err(const std::string& text) {
    while (err_.find(text) == std::string::npos) {
      if (!read_some(std::chrono::minutes(1))) return false;
    }
    return true;
  }

  void send(int signal_number) const { ::kill(pid_, signal_number); }

  // Everything it said, once it has ended.
  Ended wait() {
    if (!started()) return {};
    while (read_some(std::chrono::minutes(1))) {
    }
    int wait_status = 0;
    ::waitpid(pid_, &wait_status, 0);
    ended_ = true;
    Ended ended;
    ended.exited = WIFEXITED(wait_status);
    ended.status = ended.exited ? WEXITSTATUS(wait_status) : WTERMSIG(wait_status);
    ended.out = out_;
    ended.err = err_;
    return ended;
  }

 private:
  // Takes what either pipe holds; false once both are closed or nothing came
  // within `patience`.
  bool read_some(std::chrono::milliseconds patience) {
    pollfd fds[2] = {{out_fd_, POLLIN, 0}, {err_fd_, POLLIN, 0}};
    if (out_fd_ < 0 && err_fd_ < 0) return false;
    if (::poll(fds, 2, static_cast<int>(patience.count())) <= 0) return false;
    const std::pair<int*, std::string*> streams[] = {{&out_fd_, &out_}, {&err_fd_, &err_}};
    for (int i = 0; i < 2; ++i) {
      if (fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(*streams[i].first, buffer, sizeof buffer);
      if (n > 0) {
        streams[i].second->append(buffer, static_cast<std::size_t>(n));
      } else {
        ::close(*streams[i].first);
        *streams[i].first = -1;
      }
    }
    return true;
  }

  pid_t pid_ = -1;
  int out_fd_ = -1;
  int err_fd_ = -1;
  bool ended_ = false;
  std::string out_;
  std::string err_;
};

}  // namespace tp::testing
