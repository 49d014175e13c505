#pragma once

#include <string>
#include <string_view>

namespace tp {

// What is wrong with a text read line by line (a replay, a maze file), on
// which line, counted from 1. Line 0 means the text as a whole.
struct LineError {
  int line = 0;
  std::string what;
  friend bool operator==(const LineError&, const LineError&) = default;
};

// The error as one line: "WHERE line N: what", or "WHERE: what" for the
// text as a whole; with no WHERE, "line N: what" or the fault alone.
std::string line_error_words(std::string_view where, const LineError& error);

}  // namespace tp
