#include "services/line_error.h"

#include <gtest/gtest.h>

#include <string>

namespace tp {
namespace {

struct Worded {
  std::string where;
  int line = 0;
  std::string what;
  std::string words;  // what line_error_words gives
};

class LineErrorWords : public ::testing::TestWithParam<Worded> {};

// Every program words a bad line of a replay or a maze file this way, so the
// player reads the same shape wherever the file was opened.
TEST_P(LineErrorWords, NamesThePlaceTheLineAndTheFault) {
  const Worded& worded = GetParam();
  EXPECT_EQ(line_error_words(worded.where, LineError{worded.line, worded.what}), worded.words);
}

INSTANTIATE_TEST_SUITE_P(Forms, LineErrorWords,
                         ::testing::Values(Worded{"maze.maze", 3, "unknown operation",
                                                  "maze.maze line 3: unknown operation"},
                                           Worded{"maze.maze", 0, "larger than 256 KB: no maze is",
                                                  "maze.maze: larger than 256 KB: no maze is"},
                                           Worded{"", 12, "unknown key 'x'", "line 12: unknown key 'x'"},
                                           Worded{"", 0, "the file is empty", "the file is empty"}));

}  // namespace
}  // namespace tp
