#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tp {

// The drawing language of path strings: C n sets the drawing colour, and
// U, D, L, R n move the pen n pixels up, down, left or right, drawing a line.
// Letters in either case; blanks count for nothing wherever they stand.
struct PathCommand {
  enum class Kind { colour, up, down, left, right };
  Kind kind;
  int amount;
  friend bool operator==(const PathCommand&, const PathCommand&) = default;
};

struct PathError {
  std::size_t position;  // index into the string where the trouble starts
  std::string what;
};

struct PathResult {
  std::vector<PathCommand> commands;
  std::optional<PathError> error;
  bool ok() const { return !error.has_value(); }
};

// Numbers larger than this are refused; the pen is a pair of 16-bit numbers.
constexpr int kLargestPathNumber = 32767;

PathResult parse_path(std::string_view path);

}  // namespace tp
