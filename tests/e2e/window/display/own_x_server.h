#pragma once

#include <sys/types.h>

#include <atomic>
#include <string>

namespace tp::e2e {

// A virtual X server of the check's own, on a display number it picks for
// itself (-displayfd), so that the check can kill it under a running game.
class OwnXServer {
 public:
  explicit OwnXServer(const std::string& xvfb);
  // Ends the server if it still runs, and takes away what a killed one left.
  ~OwnXServer();
  OwnXServer(const OwnXServer&) = delete;
  OwnXServer& operator=(const OwnXServer&) = delete;

  bool ready() const { return !display_.empty(); }
  // ":N", for $DISPLAY.
  const std::string& display() const { return display_; }
  // Sends `signal` and waits for the server to end; true when it has.
  bool end_with(int signal);
  // For a check that overruns: ends the server running now, if any, at
  // once and from any thread.
  static void end_running_now();

 private:
  static inline std::atomic<pid_t> running_{-1};
  pid_t pid_ = -1;
  std::string number_;
  std::string display_;
};

}  // namespace tp::e2e
