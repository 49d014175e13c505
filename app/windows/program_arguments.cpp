#include "app/program_arguments.h"

// windows.h first: the others need what it declares.
#include <windows.h>

#include <shellapi.h>

#include "outputs/windows/wide_text.h"

namespace tp {

std::vector<std::string> program_arguments(int, char**) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 1; wide != nullptr && i < count; ++i) arguments.push_back(utf8_text(wide[i]));
  LocalFree(wide);
  // The program's lines are UTF-8; a console shows them so.
  SetConsoleOutputCP(CP_UTF8);
  return arguments;
}

}  // namespace tp
