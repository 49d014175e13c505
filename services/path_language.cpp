#include "services/path_language.h"

#include <cctype>

#include "services/quoted_text.h"

namespace tp {
namespace {

std::optional<PathCommand::Kind> kind_of(char letter) {
  switch (std::toupper(static_cast<unsigned char>(letter))) {
    case 'C': return PathCommand::Kind::colour;
    case 'U': return PathCommand::Kind::up;
    case 'D': return PathCommand::Kind::down;
    case 'L': return PathCommand::Kind::left;
    case 'R': return PathCommand::Kind::right;
    default: return std::nullopt;
  }
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

PathResult parse_path(std::string_view path) {
  PathResult result;
  auto fail = [&](std::size_t at, std::string what) {
    result.commands.clear();
    result.error = PathError{at, std::move(what)};
    return result;
  };
  auto skip_blanks = [&](std::size_t i) {
    while (i < path.size() && path[i] == ' ') ++i;
    return i;
  };

  std::size_t i = skip_blanks(0);
  while (i < path.size()) {
    const std::size_t letter_at = i;
    const auto kind = kind_of(path[i]);
    if (!kind) {
      return fail(i, "unknown command " + quoted(path.substr(i, 1)));
    }
    i = skip_blanks(i + 1);
    if (i >= path.size() || !is_digit(path[i])) {
      return fail(letter_at, std::string("command '") + path[letter_at] + "' without its number");
    }
    long amount = 0;
    while (i < path.size() && (is_digit(path[i]) || path[i] == ' ')) {
      if (path[i] != ' ') {
        amount = amount * 10 + (path[i] - '0');
        if (amount > kLargestPathNumber) {
          return fail(letter_at, "number larger than " + std::to_string(kLargestPathNumber));
        }
      }
      ++i;
    }
    result.commands.push_back({*kind, static_cast<int>(amount)});
  }
  return result;
}

}  // namespace tp
