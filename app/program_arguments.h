#pragma once

#include <string>
#include <vector>

namespace tp {

// The arguments after the program's name, as UTF-8 on every system: on
// Windows they are taken from the command line's own UTF-16, not from the
// code page's copy in argv, which loses every letter the page lacks.
std::vector<std::string> program_arguments(int argc, char** argv);

}  // namespace tp
