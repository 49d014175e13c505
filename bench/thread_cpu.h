#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "services/game_time.h"

namespace tp::bench {

// User and system time of every thread of the process, those started by SDL
// and by the video driver included.
inline Duration process_cpu() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto time = [](const timeval& t) { return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec); };
  return time(usage.ru_utime) + time(usage.ru_stime);
}

// The CPU time the calling thread has had so far.
inline Duration this_thread_cpu() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

inline double peak_memory_megabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The CPU time of each of the process's threads as Linux counts it, by
// thread id, with the thread's name. A thread that ends is no longer seen.
struct ThreadTime {
  std::string name;
  Duration cpu{};
};

inline std::map<long, ThreadTime> thread_times(const std::filesystem::path& process = "/proc/self") {
  std::map<long, ThreadTime> times;
  std::error_code ignored;
  for (const auto& task : std::filesystem::directory_iterator(process / "task", ignored)) {
    ThreadTime time;
    std::ifstream(task.path() / "comm") >> time.name;
    long long nanoseconds = 0;
    // The first number is the time spent on a CPU, in nanoseconds.
    if (!(std::ifstream(task.path() / "schedstat") >> nanoseconds)) continue;
    time.cpu = Duration(nanoseconds);
    times[std::stol(task.path().filename().string())] = time;
  }
  return times;
}

// The CPU time of all threads of another process, such as the X server; zero
// when there is no such process to read.
inline Duration other_process_cpu(long pid) {
  Duration total{};
  if (pid <= 0) return total;
  for (const auto& [id, time] : thread_times(std::filesystem::path("/proc") / std::to_string(pid))) total += time.cpu;
  return total;
}

inline bool is_main_thread(long id) { return id == static_cast<long>(getpid()); }

}  // namespace tp::bench
