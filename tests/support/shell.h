#pragma once

#include <filesystem>
#include <string>

namespace tp::testing {

// What a shell command line prints, without the spaces and newlines it ends with.
std::string output_of(const std::string& command);
// Whether a shell command line succeeds.
bool run_shell(const std::string& command);

// How a command line run as a user runs it ended: its exit status (-1 when
// a signal ended it) and what it wrote.
struct ShellEnd {
  int status = -1;
  std::string out;
  std::string err;
};
// Runs `command` through the shell with nothing on its input, its output and
// errors kept in the files stdout and stderr of `folder` until it ends.
ShellEnd run_as_user(const std::string& command, const std::filesystem::path& folder);

}  // namespace tp::testing
