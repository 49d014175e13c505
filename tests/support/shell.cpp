#include "tests/support/shell.h"

#include <cstdio>
#include <cstdlib>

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

}  // namespace tp::testing
