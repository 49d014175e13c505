#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tp {

// How much of a user's text a message repeats: enough to recognise it, never
// a whole pasted file.
inline constexpr std::size_t kLongestQuote = 80;

// Text from outside the program (a key name, a line of a file, an option's
// value) as a message shows it: in single quotes, at most kLongestQuote
// bytes of it between them, with "..." after the closing quote when it was
// cut. Nothing in it can reach the terminal as a control: control bytes show
// as \n, \t, \r or \xHH, a byte that is no UTF-8 as \xHH, an invisible
// character that steers the line (C1 controls, the bidirectional marks and
// the line separators) as \uHHHH, and a backslash as \\. An escape or a UTF-8
// character is never cut in half.
std::string quoted(std::string_view text);
// These win over std::quoted, which a std::string would otherwise find by
// its namespace wherever <iomanip> is in, and keep a literal unambiguous.
inline std::string quoted(const std::string& text) { return quoted(std::string_view(text)); }
inline std::string quoted(const char* text) { return quoted(std::string_view(text)); }

// The same for a path, whose end tells the most: when it is too long, the
// last kLongestQuote bytes, with "..." before the opening quote. Where a
// backslash parts the folders (Windows) it shows as it is.
std::string quoted_path(std::string_view path);

}  // namespace tp
