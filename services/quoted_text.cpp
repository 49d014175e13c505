#include "services/quoted_text.h"

#include <filesystem>
#include <vector>

namespace tp {
namespace {

// The longest UTF-8 character, in bytes.
constexpr std::size_t kLongestCharacter = 4;

// One character of outside text as a message shows it, and how many bytes
// of the text it stands for.
struct Shown {
  std::size_t bytes = 1;
  std::string text;
};

constexpr char kHexDigits[] = "0123456789abcdef";

unsigned char byte_at(std::string_view text, std::size_t i) { return static_cast<unsigned char>(text[i]); }

bool continues_a_character(unsigned char byte) { return (byte & 0xC0) == 0x80; }

std::string byte_escape(unsigned char byte) { return {'\\', 'x', kHexDigits[byte >> 4], kHexDigits[byte & 0xf]}; }

// The length of the well-formed UTF-8 character the text starts with, or 0
// when it starts with none: overlong forms, surrogates and anything past
// U+10FFFF are no characters.
std::size_t character_length(std::string_view text) {
  const unsigned char lead = byte_at(text, 0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char lowest = 0x80;  // the range of the second byte
  unsigned char highest = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) lowest = 0xA0;
    if (lead == 0xED) highest = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) lowest = 0x90;
    if (lead == 0xF4) highest = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length || byte_at(text, 1) < lowest || byte_at(text, 1) > highest) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (!continues_a_character(byte_at(text, i))) return 0;
  }
  return length;
}

char32_t code_point(std::string_view character) {
  static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t point = byte_at(character, 0) & kLeadBits[character.size()];
  for (std::size_t i = 1; i < character.size(); ++i) point = (point << 6) | (byte_at(character, i) & 0x3F);
  return point;
}

// Characters a terminal acts on or that rearrange the rest of the line.
bool steers_the_line(char32_t c) {
  return (c >= 0x80 && c <= 0x9F) || c == 0x200E || c == 0x200F || (c >= 0x2028 && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

std::string character_escape(char32_t c) {
  std::string escape = "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) escape += kHexDigits[(c >> shift) & 0xf];
  return escape;
}

// Where a backslash parts the folders of a path (Windows), it shows as it is
// in one: doubled, every path would read wrong.
constexpr bool kBackslashParts = std::filesystem::path::preferred_separator == L'\\';

enum class Backslash { escaped, as_is };

Shown shown_at(std::string_view text, Backslash backslash = Backslash::escaped) {
  const unsigned char byte = byte_at(text, 0);
  if (byte == '\\' && backslash == Backslash::as_is) return {1, "\\"};
  switch (byte) {
    case '\n':
      return {1, "\\n"};
    case '\t':
      return {1, "\\t"};
    case '\r':
      return {1, "\\r"};
    case '\\':
      return {1, "\\\\"};
    default:
      break;
  }
  if (byte < 0x20 || byte == 0x7F) return {1, byte_escape(byte)};
  const std::size_t length = character_length(text);
  if (length == 0) return {1, byte_escape(byte)};
  const std::string_view character = text.substr(0, length);
  if (steers_the_line(code_point(character))) return {length, character_escape(code_point(character))};
  return {length, std::string(character)};
}

}  // namespace

std::string quoted(std::string_view text) {
  std::string shown;
  for (std::size_t at = 0; at < text.size();) {
    const Shown next = shown_at(text.substr(at));
    if (shown.size() + next.text.size() > kLongestQuote) return "'" + shown + "'...";
    shown += next.text;
    at += next.bytes;
  }
  return "'" + shown + "'";
}

std::string quoted_path(std::string_view path) {
  // Every byte shows as one byte or more, so the last kLongestQuote bytes
  // and a character more fill the quote. A start inside a character shows
  // its last bytes as stray ones, but they lie before the bytes the quote takes.
  const std::size_t start =
      path.size() > kLongestQuote + kLongestCharacter ? path.size() - kLongestQuote - kLongestCharacter : 0;
  std::vector<std::string> pieces;
  for (std::size_t at = start; at < path.size();) {
    Shown next = shown_at(path.substr(at), kBackslashParts ? Backslash::as_is : Backslash::escaped);
    at += next.bytes;
    pieces.push_back(std::move(next.text));
  }
  std::size_t first = pieces.size();
  std::size_t length = 0;
  while (first > 0 && length + pieces[first - 1].size() <= kLongestQuote) length += pieces[--first].size();
  std::string shown;
  for (std::size_t i = first; i < pieces.size(); ++i) shown += pieces[i];
  const bool cut = start > 0 || first > 0;
  return (cut ? "...'" : "'") + shown + "'";
}

}  // namespace tp
