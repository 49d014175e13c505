#pragma once

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tp::testing {

// How a test starts another program: without a shell, so no argument needs
// quoting, and with the child's surroundings set between fork and exec.
struct Launch {
  // The program, found on PATH as a shell finds it, and its arguments.
  std::vector<std::string> command;
  // Its current folder; empty: the test's own.
  std::filesystem::path folder;
  // Set on top of the test's own; a variable without a value is unset.
  std::map<std::string, std::optional<std::string>> environment;
  // RLIMIT_FSIZE: a write past it fails with EFBIG, as on a full disk
  // (SIGXFSZ is ignored, as a shell may have it).
  std::optional<rlim_t> file_size_limit;
  std::optional<mode_t> umask;
  // The child leads a process group of its own, so that what it starts in
  // turn (a script's program, Wine's processes) can be ended with it.
  bool own_group = false;
  // The child's standard streams; -1 keeps the test's own.
  int in = -1;
  int out = -1;
  int err = -1;
};

// The child's process id, or -1 when it could not be started (no such
// program, or a folder or limit it could not have).
pid_t launch(const Launch& how);

}  // namespace tp::testing
