/*
 * Quotes text for messages, cutting long text only where a character starts.
 */
#include "app/quoted_text.h"

namespace tp {
namespace {

bool continues_a_character(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

std::string quoted(std::string_view text) {
  if (text.size() <= kLongestQuote) return "'" + std::string(text) + "'";
  // When byte 80 continues a character begun at byte 79, the cut moves back to 79.
  std::size_t end = kLongestQuote;
  while (end > 0 && continues_a_character(text[end])) --end;
  return "'" + std::string(text.substr(0, end)) + "'...";
}

}  // namespace tp
