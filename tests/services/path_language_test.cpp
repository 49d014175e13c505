#include <gtest/gtest.h>

#include "services/path_language.h"

namespace tp {
namespace {

using K = PathCommand::Kind;

TEST(PathLanguage, ReadsEveryCommandInEitherCase) {
  const PathResult r = parse_path("C2 u5 D10 l15 R175");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.commands, (std::vector<PathCommand>{{K::colour, 2}, {K::up, 5}, {K::down, 10}, {K::left, 15}, {K::right, 175}}));
}

TEST(PathLanguage, EmptyAndBlankStringsHaveNoCommands) {
  EXPECT_TRUE(parse_path("").ok());
  EXPECT_TRUE(parse_path("   ").commands.empty());
}

// The position counts from 0 and, for a missing number, points at the command letter: in "r5 d" it
// is 3, the index of the d, not the end of the string.
struct BadPath {
  const char* text;
  std::size_t position;
  const char* says;
};

class RefusedPaths : public ::testing::TestWithParam<BadPath> {};

TEST_P(RefusedPaths, SayWhereAndWhat) {
  const PathResult r = parse_path(GetParam().text);
  ASSERT_FALSE(r.ok()) << GetParam().text;
  EXPECT_TRUE(r.commands.empty());
  EXPECT_EQ(r.error->position, GetParam().position);
  EXPECT_NE(r.error->what.find(GetParam().says), std::string::npos) << r.error->what;
}

INSTANTIATE_TEST_SUITE_P(All, RefusedPaths,
                         ::testing::Values(BadPath{"x5", 0, "unknown command 'x'"},
                                           BadPath{"r5 m5", 3, "unknown command 'm'"},
                                           BadPath{"r", 0, "without its number"},
                                           BadPath{"r5 d", 3, "without its number"},
                                           BadPath{"u-5", 0, "without its number"},
                                           BadPath{"5r", 0, "unknown command '5'"},
                                           BadPath{"r99999", 0, "larger than"},
                                           BadPath{"r5\t", 2, "unknown command '\\t'"},
                                           BadPath{"r5\x1b[2J", 2, "unknown command '\\x1b'"}));

}  // namespace
}  // namespace tp
