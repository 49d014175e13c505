#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tp {

// How much of a user's text a message repeats: enough to recognise it, never
// a whole pasted file.
inline constexpr std::size_t kLongestQuote = 80;

// The text in single quotes, cut to its first kLongestQuote bytes (never in
// the middle of a UTF-8 character) with "..." after the quote when cut.
std::string quoted(std::string_view text);

}  // namespace tp
