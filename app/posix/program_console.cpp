#include "app/program_console.h"

#include <iostream>

namespace tp {

// A program started from a desktop menu has its lines in the session's log.
void find_program_console() {}
std::ostream& program_out() { return std::cout; }
std::ostream& program_err() { return std::cerr; }
void show_kept_lines(int) {}

}  // namespace tp
