#pragma once

#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <thread>

namespace tp::testing {

// The checks of an end-to-end program: each prints one line, and the
// program's exit status says whether any failed.
inline int failures = 0;

inline bool check(bool ok, const std::string& what) {
  std::cout << (ok ? "ok     " : "FAILED ") << what << std::endl;
  if (!ok) ++failures;
  return ok;
}

// A check that hangs (a key or a picture that never arrives) must not hang
// the test run: after `limit` it fails, `before_exit` tidying up first.
inline void start_watchdog(std::chrono::seconds limit, std::function<void()> before_exit = {}) {
  std::thread([limit, before_exit = std::move(before_exit)] {
    std::this_thread::sleep_for(limit);
    std::cout << "FAILED the check did not finish within " << limit.count() << " s" << std::endl;
    if (before_exit) before_exit();
    std::_Exit(1);
  }).detach();
}

// The same for a check that runs a game: the game still running when the
// time is up is killed with the check, so no window is left behind.
inline void start_watchdog_for_game(std::chrono::seconds limit, const std::atomic<pid_t>& game_pid) {
  start_watchdog(limit, [&game_pid] {
    if (const pid_t pid = game_pid.load(); pid > 0) kill(pid, SIGKILL);
  });
}

// Whether a check program was given its `count` words, its name among
// them; if not it says how it is called, and its exit status is 2.
inline bool called_as(int argc, int count, const std::string& usage) {
  if (argc == count) return true;
  std::cerr << "usage: " << usage << '\n';
  return false;
}

// The checks' exit status. Their scratch folder goes when every check
// passed; after a failure it stays for a look, and `kept` says where.
inline int checks_ended(const std::filesystem::path& scratch, const std::string& kept) {
  if (failures == 0) {
    std::filesystem::remove_all(scratch);
  } else {
    std::cout << kept << '\n';
  }
  return failures == 0 ? 0 : 1;
}

}  // namespace tp::testing
