#pragma once

#include <iosfwd>

namespace tp {

// Where the program's lines go. On Linux, and for the Windows console
// program, that is standard output and error as they are. The Windows window
// program finds the console of the command prompt it was started from; one
// started from Explorer, with no console at all, keeps its lines, and a run
// that fails shows them in a message box at its end, so a fault that stops
// the game before its window is not lost. Each system answers in its folder
// (app/posix/program_console.cpp). Call find_program_console() first thing
// in main.
void find_program_console();
std::ostream& program_out();
std::ostream& program_err();
// At the end, with the program's exit status: shows the kept lines, if any.
void show_kept_lines(int status);

}  // namespace tp
