/*
 * Runs command lines through the system's shell, so quoting and expansion are the shell's. The
 * helpers differ in what they give back: trimmed output, plain success, or exit status with both
 * streams.
 */
#include "tests/support/shell.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

#include "tests/support/text_files.h"

namespace tp::testing {

std::string output_of(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

bool run_shell(const std::string& command) { return std::system(command.c_str()) == 0; }

ShellEnd run_as_user(const std::string& command, const std::filesystem::path& folder) {
  const std::filesystem::path out = folder / "stdout";
  const std::filesystem::path err = folder / "stderr";
  // The quotes keep a folder name with blanks whole, and a command that reads its input finds it
  // empty.
  const int status = std::system((command + " >'" + out.string() + "' 2>'" + err.string() + "' </dev/null").c_str());
  ShellEnd end{WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_text(out), read_text(err)};
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return end;
}

}  // namespace tp::testing
