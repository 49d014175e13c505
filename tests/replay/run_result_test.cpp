#include "replay/run_result.h"

#include <gtest/gtest.h>

#include "replay/replay_file.h"
#include "replay/run_check.h"

namespace tp {
namespace {

const RunResult kMazeC{'C', 'E', 97, "GREAT", 8231, 245};

TEST(ResultLine, IsWrittenAsTheReaderReadsIt) {
  EXPECT_EQ(result_line(kMazeC), "result maze C level E score 97 rating GREAT time 8.231 reads 245\n");
  const RunResult low{'Z', 'A', -1, "BAD!", 5, 0};
  EXPECT_EQ(result_line(low), "result maze Z level A score -1 rating BAD! time 0.005 reads 0\n");
  for (const RunResult& result : {kMazeC, low}) {
    const std::string line = result_line(result);
    auto read = parse_result_words(std::string_view(line).substr(6, line.size() - 7));
    ASSERT_TRUE(std::holds_alternative<RunResult>(read)) << std::get<std::string>(read);
    EXPECT_EQ(std::get<RunResult>(read), result);
  }
}

struct BadResult {
  const char* words;
  const char* why;  // a part of the reason
};

class BadResults : public ::testing::TestWithParam<BadResult> {};

TEST_P(BadResults, AreRefusedWithTheirReason) {
  auto read = parse_result_words(GetParam().words);
  ASSERT_TRUE(std::holds_alternative<std::string>(read)) << GetParam().words;
  EXPECT_NE(std::get<std::string>(read).find(GetParam().why), std::string::npos) << std::get<std::string>(read);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadResults,
    ::testing::Values(BadResult{"", "in that order"},
                      BadResult{" maze C level E score 97 rating GREAT time 8.231", "in that order"},
                      BadResult{" level E maze C score 97 rating GREAT time 8.231 reads 245", "expected maze"},
                      BadResult{" maze K level E score 97 rating GREAT time 8.231 reads 245", "A to J, or Z"},
                      BadResult{" maze c level E score 97 rating GREAT time 8.231 reads 245", "A to J, or Z"},
                      BadResult{" maze C level F score 97 rating GREAT time 8.231 reads 245", "A to E"},
                      BadResult{" maze C level E score 9x7 rating GREAT time 8.231 reads 245", "bad score"},
                      BadResult{" maze C level E score +97 rating GREAT time 8.231 reads 245", "bad score"},
                      BadResult{" maze C level E score 97 rating great time 8.231 reads 245", "bad rating"},
                      BadResult{" maze C level E score 97 rating GREAT time 8.23 reads 245", "three decimals"},
                      BadResult{" maze C level E score 97 rating GREAT time 8 reads 245", "three decimals"},
                      BadResult{" maze C level E score 97 rating GREAT time -8.231 reads 245", "three decimals"},
                      BadResult{" maze C level E score 97 rating GREAT time 8.-23 reads 245", "three decimals"},
                      BadResult{" maze C level E score 97 rating GREAT time 8.231 reads -245", "bad read count"},
                      // A word from the file reaches the terminal quoted, never as the control it holds.
                      BadResult{" maze \x1b[31m level E score 97 rating GREAT time 8.231 reads 245", "'\\x1b[31m'"},
                      BadResult{" maze C level E score 97 rating \x04\x04hs time 8.231 reads 245", "'\\x04\\x04hs'"},
                      BadResult{" maze C level E score 97 rating GREAT time 8.231 bytes\x1b 245", "'bytes\\x1b'"}));

TEST(ReplayResult, IsKeptApartFromTheKeys) {
  const std::string text =
      "trundlepaths replay 1\n0 y\n1 space\n# a comment\n" + result_line(kMazeC) + "\n# after it\n";
  auto read = read_replay(text);
  ASSERT_TRUE(std::holds_alternative<ReplayText>(read)) << std::get<ReplayError>(read).what;
  const ReplayText& replay = std::get<ReplayText>(read);
  EXPECT_EQ(replay.entries.size(), 2u);
  ASSERT_TRUE(replay.result);
  EXPECT_EQ(*replay.result, kMazeC);
  EXPECT_EQ(replay.result_line, 5);
  // The keys alone are what a player of the ten gets.
  auto keys = parse_replay(text);
  ASSERT_TRUE(std::holds_alternative<std::vector<ReplayEntry>>(keys));
  EXPECT_EQ(std::get<std::vector<ReplayEntry>>(keys), replay.entries);
}

TEST(ReplayResult, AReplayWithoutOneClaimsNothingAndWritesBackTheSame) {
  const std::string text = "trundlepaths replay 1\nmazes 0123456789abcdef\n0 y\n57 up\n";
  auto read = read_replay(text);
  ASSERT_TRUE(std::holds_alternative<ReplayText>(read));
  EXPECT_FALSE(std::get<ReplayText>(read).result);
  EXPECT_EQ(replay_text(std::get<ReplayText>(read)), text);
  ReplayText claimed = std::get<ReplayText>(read);
  claimed.result = kMazeC;
  EXPECT_EQ(replay_text(claimed), text + result_line(kMazeC));
}

struct MisplacedResult {
  const char* text;
  int line;
  const char* why;
};

class MisplacedResults : public ::testing::TestWithParam<MisplacedResult> {};

TEST_P(MisplacedResults, AreRefused) {
  auto read = read_replay(GetParam().text);
  ASSERT_TRUE(std::holds_alternative<ReplayError>(read)) << GetParam().text;
  EXPECT_EQ(std::get<ReplayError>(read).line, GetParam().line);
  EXPECT_NE(std::get<ReplayError>(read).what.find(GetParam().why), std::string::npos) << std::get<ReplayError>(read).what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, MisplacedResults,
    ::testing::Values(
        MisplacedResult{"trundlepaths replay 1\nresult maze C level E score 97 rating GREAT time 8.231 reads 245\n0 y\n",
                        3, "comes last"},
        MisplacedResult{"trundlepaths replay 1\n0 y\nresult maze C level E score 97 rating GREAT time 8.231 reads 245\n"
                        "result maze C level E score 97 rating GREAT time 8.231 reads 245\n",
                        4, "comes last"},
        MisplacedResult{"trundlepaths replay 1\n0 y\nresult maze C level E score 97 rating GREAT time 8.231 reads 24",
                        3, "cut short"},
        MisplacedResult{"trundlepaths replay 1\n0 y\nresult maze C level E score 97\n", 3, "in that order"}));

TEST(BetterRun, IsTheHigherScoreThenTheShorterTime) {
  const RunResult base{'C', 'E', 90, "GREAT", 9000, 300};
  RunResult higher = base;
  higher.score = 91;
  higher.milliseconds = 20000;
  RunResult quicker = base;
  quicker.milliseconds = 8999;
  EXPECT_TRUE(better_run(higher, base));
  EXPECT_FALSE(better_run(base, higher));
  EXPECT_TRUE(better_run(quicker, base));
  EXPECT_FALSE(better_run(base, quicker));
  EXPECT_FALSE(better_run(base, base));  // the same run again is no new best
  RunResult below_zero = base;
  below_zero.score = -1;
  RunResult quit = base;
  quit.score = 0;
  EXPECT_TRUE(better_run(quit, below_zero));
}

TEST(RecordName, NamesTheMazeByLetterForTheTenAndByHashForOnesOwn) {
  const std::vector<std::string> own = {"0123456789abcdef", "fedcba9876543210"};
  EXPECT_EQ(record_name({}, RunResult{'C', 'E', 0, "", 0, 0}), "C-E");
  EXPECT_EQ(record_name({}, RunResult{'Z', 'A', 0, "", 0, 0}), "Z-A");
  EXPECT_EQ(record_name(own, RunResult{'B', 'C', 0, "", 0, 0}), "fedcba9876543210-C");
  EXPECT_EQ(record_name(own, RunResult{'A', 'C', 0, "", 0, 0}), "0123456789abcdef-C");
  EXPECT_EQ(record_name(own, RunResult{'C', 'C', 0, "", 0, 0}), std::nullopt);
  EXPECT_EQ(record_name(own, RunResult{'Z', 'C', 0, "", 0, 0}), std::nullopt);
}

struct ClaimCase {
  const char* name;
  RunEnding ending;
  std::optional<RunResult> run;
  std::optional<RunResult> claim;
  Verdict verdict;
  const char* words;
};

void PrintTo(const ClaimCase& c, std::ostream* os) { *os << c.name; }

RunResult changed(RunResult result, void (*change)(RunResult&)) {
  change(result);
  return result;
}

const ClaimCase kClaims[] = {
    {"holds", RunEnding::game_over, kMazeC, kMazeC, Verdict::holds, "holds"},
    {"unclaimed", RunEnding::game_over, kMazeC, std::nullopt, Verdict::unclaimed, "claims nothing"},
    {"maze", RunEnding::game_over, changed(kMazeC, [](RunResult& r) { r.maze = 'D'; }), kMazeC, Verdict::another_maze,
     "another maze: D, the claim says C"},
    {"level", RunEnding::game_over, changed(kMazeC, [](RunResult& r) { r.level = 'C'; r.milliseconds = 20000; }),
     kMazeC, Verdict::another_level, "another level: C, the claim says E"},
    {"score", RunEnding::game_over, changed(kMazeC, [](RunResult& r) { r.score = -1; r.rating = "BAD!"; }), kMazeC,
     Verdict::another_score, "another score: -1 BAD!, the claim says 97 GREAT"},
    {"rating", RunEnding::game_over, kMazeC, changed(kMazeC, [](RunResult& r) { r.rating = "PERFECT"; }),
     Verdict::another_rating, "another rating: GREAT, the claim says PERFECT"},
    {"time", RunEnding::game_over, kMazeC, changed(kMazeC, [](RunResult& r) { r.milliseconds = 8000; }),
     Verdict::another_time, "another game time: 8.231 s, the claim says 8.000 s"},
    {"reads", RunEnding::game_over, kMazeC, changed(kMazeC, [](RunResult& r) { r.reads = 240; }),
     Verdict::another_reads, "another read count: 245, the claim says 240"},
    {"out_of_step", RunEnding::out_of_step, std::nullopt, kMazeC, Verdict::out_of_step, "out of step: at read 4"},
    {"cut_short", RunEnding::cut_short, std::nullopt, std::nullopt, Verdict::cut_short, "cut short: at read 4"},
    {"endless", RunEnding::endless, std::nullopt, kMazeC, Verdict::endless, "no end: at read 4"},
};

class Claims : public ::testing::TestWithParam<ClaimCase> {};

TEST_P(Claims, GetTheirVerdict) {
  const ClaimCase& c = GetParam();
  const Verification verification = check_claim(c.claim, RunSeen{c.ending, c.run, "at read 4"});
  EXPECT_EQ(verification.verdict, c.verdict);
  EXPECT_EQ(verification.words, c.words);
  EXPECT_EQ(verdict_passes(verification.verdict), c.verdict == Verdict::holds || c.verdict == Verdict::unclaimed);
}

INSTANTIATE_TEST_SUITE_P(Table, Claims, ::testing::ValuesIn(kClaims),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tp
