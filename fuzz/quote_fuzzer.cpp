// Feeds arbitrary bytes to the quoting of outside text. A quote must hold no
// control byte, at most kLongestQuote bytes between its quotes, and read back
// (its escapes undone) as exactly the start of the text, or for a path its
// end, with "..." where, and only where, it was cut.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/plain_message.h"
#include "services/quoted_text.h"

namespace {

void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "quote_fuzzer: %s\n", what);
  std::abort();
}

std::optional<unsigned> hex_value(std::string_view digits) {
  unsigned value = 0;
  for (char c : digits) {
    value <<= 4;
    if (c >= '0' && c <= '9') {
      value |= static_cast<unsigned>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      value |= static_cast<unsigned>(c - 'a' + 10);
    } else {
      return std::nullopt;
    }
  }
  return value;
}

void append_utf8(std::string& text, unsigned point) {
  if (point < 0x80) {
    text += static_cast<char>(point);
  } else if (point < 0x800) {
    text += static_cast<char>(0xC0 | (point >> 6));
    text += static_cast<char>(0x80 | (point & 0x3F));
  } else {
    text += static_cast<char>(0xE0 | (point >> 12));
    text += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (point & 0x3F));
  }
}

// The text a quote's inside stands for.
std::string undone(std::string_view shown) {
  std::string text;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] != '\\') {
      text += shown[i];
      continue;
    }
    require(i + 1 < shown.size(), "a backslash at the end of a quote");
    const char kind = shown[++i];
    if (kind == 'n' || kind == 't' || kind == 'r' || kind == '\\') {
      text += kind == 'n' ? '\n' : kind == 't' ? '\t' : kind == 'r' ? '\r' : '\\';
      continue;
    }
    const std::size_t digits = kind == 'x' ? 2 : kind == 'u' ? 4 : 0;
    require(digits != 0 && i + digits < shown.size(), "an escape of an unknown kind or cut short");
    const auto value = hex_value(shown.substr(i + 1, digits));
    require(value.has_value(), "an escape without its hex digits");
    if (kind == 'x') {
      text += static_cast<char>(*value);
    } else {
      append_utf8(text, *value);
    }
    i += digits;
  }
  return text;
}

// The inside of a quote, checked for its marks; whether it was cut.
std::string_view inside(std::string_view quote, bool cut_at_end, bool& cut) {
  const std::string_view mark = "...";
  cut = cut_at_end ? quote.ends_with(mark) : quote.starts_with(mark);
  if (cut) cut_at_end ? quote.remove_suffix(mark.size()) : quote.remove_prefix(mark.size());
  require(quote.size() >= 2 && quote.front() == '\'' && quote.back() == '\'', "a quote without its quotes");
  return quote.substr(1, quote.size() - 2);
}

void check(std::string_view text, const std::string& quote, bool path) {
  require(plain_message(quote), "a control byte in a quote");
  bool cut = false;
  const std::string_view shown = inside(quote, !path, cut);
  require(shown.size() <= tp::kLongestQuote, "a quote longer than the longest");
  // The longest piece of a quote is an escape \uHHHH: a cut quote misses less.
  if (cut) require(shown.size() + 6 > tp::kLongestQuote, "a quote cut sooner than needed");
  const std::string back = undone(shown);
  require(back.size() <= text.size(), "a quote that reads back longer than its text");
  require(cut == (back.size() < text.size()), "a quote marked as cut when whole, or whole when cut");
  const std::string_view kept = path ? text.substr(text.size() - back.size()) : text.substr(0, back.size());
  require(back == kept, "a quote that reads back as other text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  check(text, tp::quoted(text), false);
  check(text, tp::quoted_path(text), true);
  return 0;
}
