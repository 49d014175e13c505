#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "replay/replay_file.h"

// The line by which a recording names the mazes of one's own it was played
// with.

namespace tp {
namespace {

// Names must be exactly 16 hexadecimal digits in lower case; the refused cases below vary the
// length and the case.
const std::string kOne = "0123456789abcdef";
const std::string kTwo = "fedcba9876543210";

TEST(ReplayMazes, AreReadFromTheirLineBeforeTheKeysAndWrittenTheSameWay) {
  const std::string text = replay_header_text({kOne, kTwo}) + "# a comment\n0 y\n5 up\n";
  // rfind with position 0 can match at the very start alone, so this checks that the text begins
  // with the two lines.
  EXPECT_EQ(text.rfind("trundlepaths replay 1\nmazes " + kOne + " " + kTwo + "\n", 0), 0u);
  auto read = read_replay(text);
  ASSERT_TRUE(std::holds_alternative<ReplayText>(read)) << std::get<ReplayError>(read).what;
  EXPECT_EQ(std::get<ReplayText>(read).mazes, (std::vector<std::string>{kOne, kTwo}));
  EXPECT_EQ(std::get<ReplayText>(read).entries.size(), 2u);
  // With no names the mazes line is left out altogether, since a bare "mazes" would be refused on
  // reading.
  EXPECT_EQ(replay_header_text(), "trundlepaths replay 1\n") << "a replay of the ten keeps its format";
}

TEST(ReplayMazes, ARecordingOfTheTenNamesNoMazes) {
  auto read = read_replay("trundlepaths replay 1\n0 y\n");
  ASSERT_TRUE(std::holds_alternative<ReplayText>(read));
  EXPECT_TRUE(std::get<ReplayText>(read).mazes.empty());
}

struct BadMazesLine {
  const char* what;
  std::string text;
  int line;
  std::string error;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BadMazesLine; failures then show the label instead of raw bytes.
void PrintTo(const BadMazesLine& bad, std::ostream* os) { *os << bad.what; }

class BadMazes : public ::testing::TestWithParam<BadMazesLine> {};
// The count may be 1 to 10, and the cases sit just outside it at 0 and 11. A late line and a
// repeated one share a message, and both are reported at the offending line, 3, not at the first
// mazes line.
INSTANTIATE_TEST_SUITE_P(
    Refused, BadMazes,
    ::testing::Values(
        BadMazesLine{"after the keys", "trundlepaths replay 1\n0 y\nmazes " + kOne + "\n", 3,
                     "the mazes line must come once, before the keys"},
        BadMazesLine{"twice", "trundlepaths replay 1\nmazes " + kOne + "\nmazes " + kTwo + "\n", 3,
                     "the mazes line must come once, before the keys"},
        BadMazesLine{"no maze", "trundlepaths replay 1\nmazes\n0 y\n", 2, "the mazes line names 1 to 10 mazes"},
        BadMazesLine{"eleven", "trundlepaths replay 1\nmazes" + [] {
                       std::string many;
                       // The eleven names are well formed, so the count is what gets refused.
                       for (int i = 0; i < 11; ++i) many += " " + kOne;
                       return many;
                     }() + "\n",
                     2, "the mazes line names 1 to 10 mazes"},
        BadMazesLine{"short name", "trundlepaths replay 1\nmazes 0123\n", 2,
                     "a maze is named by 16 hexadecimal digits, not '0123'"},
        BadMazesLine{"capitals", "trundlepaths replay 1\nmazes 0123456789ABCDEF\n", 2,
                     "a maze is named by 16 hexadecimal digits, not '0123456789ABCDEF'"}));

TEST_P(BadMazes, IsRefusedWithItsLine) {
  auto read = read_replay(GetParam().text);
  ASSERT_TRUE(std::holds_alternative<ReplayError>(read));
  EXPECT_EQ(std::get<ReplayError>(read).line, GetParam().line);
  // The whole message is compared, so rewording it in the parser means changing it here too.
  EXPECT_EQ(std::get<ReplayError>(read).what, GetParam().error);
}

// What reads only replays of the ten refuses one with mazes of one's own
// rather than play its keys on the wrong mazes.
TEST(ReplayMazes, AreRefusedWhereOnlyTheTenCanBePlayed) {
  auto parsed = parse_replay(replay_header_text({kOne}) + "0 y\n");
  ASSERT_TRUE(std::holds_alternative<ReplayError>(parsed));
  EXPECT_EQ(std::get<ReplayError>(parsed).line, 2);
  EXPECT_EQ(std::get<ReplayError>(parsed).what,
            "the replay was played with mazes of one's own, which this player does not have");
}

// A replay plays only on the mazes it was played with; each program words
// the kind of difference its own way.
struct Mismatch {
  std::string name;
  std::vector<std::string> replay;
  std::vector<std::string> game;
  std::optional<MazesMismatch::Kind> kind;  // none: the replay plays
  std::size_t maze = 0;
};

class MazesOfAReplay : public ::testing::TestWithParam<Mismatch> {};

TEST_P(MazesOfAReplay, DifferFromTheGamesByTheirKind) {
  const Mismatch& c = GetParam();
  const std::optional<MazesMismatch> mismatch = mazes_mismatch(c.replay, c.game);
  ASSERT_EQ(mismatch.has_value(), c.kind.has_value());
  if (!mismatch) return;
  EXPECT_EQ(mismatch->kind, *c.kind);
  if (mismatch->kind == MazesMismatch::Kind::other_maze) {
    EXPECT_EQ(mismatch->maze, c.maze);
  }
}

const std::string kThree = "00000000000000ff";
using Kind = MazesMismatch::Kind;

INSTANTIATE_TEST_SUITE_P(
    Cases, MazesOfAReplay,
    ::testing::Values(Mismatch{"TheTenOnBoth", {}, {}, std::nullopt},
                      Mismatch{"TheSameOwnMazes", {kOne, kTwo}, {kOne, kTwo}, std::nullopt},
                      Mismatch{"OwnMazesOnTheTen", {kOne}, {}, Kind::own_mazes_missing},
                      Mismatch{"TheTenOnOwnMazes", {}, {kOne}, Kind::ten_mazes_wanted},
                      Mismatch{"FewerMazes", {kOne, kTwo}, {kOne}, Kind::other_count},
                      Mismatch{"MoreMazes", {kOne}, {kOne, kTwo}, Kind::other_count},
                      Mismatch{"TheFirstDiffers", {kOne, kTwo}, {kThree, kTwo}, Kind::other_maze, 0},
                      Mismatch{"TheLastDiffers", {kOne, kTwo, kThree}, {kOne, kTwo, kOne}, Kind::other_maze, 2},
                      Mismatch{"TheOrderDiffers", {kOne, kTwo}, {kTwo, kOne}, Kind::other_maze, 0}),
    [](const ::testing::TestParamInfo<Mismatch>& info) { return info.param.name; });

}  // namespace
}  // namespace tp
