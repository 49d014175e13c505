#include "own_x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <vector>

#include "tests/support/launch.h"

namespace tp::e2e {
namespace {

constexpr int kReadyLimit_ms = 20000;
constexpr int kEndLimit_ms = 10000;

bool wait_for_end(pid_t pid, int limit_ms) {
  for (int waited_ms = 0; waited_ms < limit_ms; waited_ms += 20) {
    int status = 0;
    const pid_t got = waitpid(pid, &status, WNOHANG);
    if (got == pid || (got < 0 && errno != EINTR)) return true;
    usleep(20 * 1000);
  }
  return false;
}

// The number the server writes once it takes connections, or empty.
std::string read_display_number(int from, int limit_ms) {
  std::string text;
  pollfd ready{from, POLLIN, 0};
  while (text.find('\n') == std::string::npos && poll(&ready, 1, limit_ms) > 0) {
    char buffer[32];
    const ssize_t got = read(from, buffer, sizeof buffer);
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  const std::size_t end = text.find('\n');
  return end == std::string::npos ? std::string() : text.substr(0, end);
}

bool locked_by(const std::string& lock, pid_t pid) {
  std::ifstream in(lock);
  long holder = 0;
  return in >> holder && holder == pid;
}

}  // namespace

OwnXServer::OwnXServer(const std::string& xvfb) {
  int ends[2] = {-1, -1};
  if (pipe(ends) != 0) return;
  fcntl(ends[0], F_SETFD, FD_CLOEXEC);
  const std::string fd = std::to_string(ends[1]);
  const int nothing = open("/dev/null", O_WRONLY | O_CLOEXEC);
  testing::Launch how;
  how.command = {xvfb, "-displayfd", fd, "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"};
  how.out = how.err = nothing;
  if (nothing >= 0) pid_ = testing::launch(how);
  running_ = pid_;
  if (nothing >= 0) close(nothing);
  close(ends[1]);
  if (pid_ > 0) number_ = read_display_number(ends[0], kReadyLimit_ms);
  close(ends[0]);
  if (!number_.empty()) display_ = ":" + number_;
}

OwnXServer::~OwnXServer() {
  if (pid_ > 0) end_with(SIGTERM);
}

bool OwnXServer::end_with(int signal) {
  if (pid_ <= 0) return true;
  ::kill(pid_, signal);
  if (!wait_for_end(pid_, kEndLimit_ms)) return false;
  // A server killed outright leaves its lock and socket behind; they are
  // taken away only while the lock still names it, not another server.
  const std::string lock = "/tmp/.X" + number_ + "-lock";
  if (!number_.empty() && locked_by(lock, pid_)) {
    std::error_code ignored;
    std::filesystem::remove("/tmp/.X11-unix/X" + number_, ignored);
    std::filesystem::remove(lock, ignored);
  }
  pid_ = -1;
  running_ = -1;
  return true;
}

void OwnXServer::end_running_now() {
  if (const pid_t pid = running_.load(); pid > 0) ::kill(pid, SIGTERM);
}

}  // namespace tp::e2e
