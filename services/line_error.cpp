#include "services/line_error.h"

namespace tp {

std::string line_error_words(std::string_view where, const LineError& error) {
  std::string words(where);
  if (error.line > 0) words += (words.empty() ? "line " : " line ") + std::to_string(error.line);
  return words.empty() ? error.what : words + ": " + error.what;
}

}  // namespace tp
