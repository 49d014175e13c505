#include "app/program_console.h"

// windows.h first: the others need what it declares.
#include <windows.h>

#include <io.h>

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include "outputs/windows/wide_text.h"

namespace tp {
namespace {

// Set once, at the start, while the process has one thread.
bool keeping = false;
std::ostringstream kept_out, kept_err;

bool usable(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// Standard output and error onto the console just attached, at descriptors
// 1 and 2 as the program's other lines expect them.
void reopen_on_console(FILE* stream, int fd, const char* device) {
  if (std::freopen(device, "w", stream) == nullptr) return;
  if (::_fileno(stream) != fd) ::_dup2(::_fileno(stream), fd);
  std::setvbuf(stream, nullptr, _IONBF, 0);
}

}  // namespace

// A program of the window subsystem gets no console of its own: its lines
// go where they were sent (a file, a pipe), else to the console of the
// command prompt that started it, else they are kept.
void find_program_console() {
  if (usable(STD_ERROR_HANDLE) || usable(STD_OUTPUT_HANDLE)) return;
  if (AttachConsole(ATTACH_PARENT_PROCESS)) {
    reopen_on_console(stdout, 1, "CONOUT$");
    reopen_on_console(stderr, 2, "CONOUT$");
    return;
  }
  keeping = true;
}

std::ostream& program_out() { return keeping ? static_cast<std::ostream&>(kept_out) : std::cout; }
std::ostream& program_err() { return keeping ? static_cast<std::ostream&>(kept_err) : std::cerr; }

void show_kept_lines(int status) {
  if (!keeping) return;
  const bool failed = status != 0;
  const std::string text = failed ? kept_err.str() : kept_out.str();
  if (text.empty()) return;
  MessageBoxW(nullptr, wide_text(text).c_str(), L"TRUNDLEPATHS", failed ? MB_OK | MB_ICONERROR : MB_OK | MB_ICONINFORMATION);
}

}  // namespace tp
