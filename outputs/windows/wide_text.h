#pragma once

#include <string>
#include <string_view>

namespace tp {

// Windows speaks UTF-16 where the program carries UTF-8 inside.
std::wstring wide_text(std::string_view utf8);
std::string utf8_text(std::wstring_view wide);

// errno's number for what GetLastError() says.
int errno_for_last_error();

}  // namespace tp
