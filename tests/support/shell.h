#pragma once

#include <string>

namespace tp::testing {

// What a shell command line prints, without the spaces and newlines it ends with.
std::string output_of(const std::string& command);
// Whether a shell command line succeeds.
bool run_shell(const std::string& command);

}  // namespace tp::testing
