#pragma once

#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <thread>

namespace tp::e2e {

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

}  // namespace tp::e2e
