#pragma once

#include <string_view>

namespace tp {

// What every line the program tells on stderr starts with.
inline constexpr std::string_view kProgramName = "trundlepaths: ";

}  // namespace tp
