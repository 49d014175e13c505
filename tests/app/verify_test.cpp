#include "app/verify.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/run.h"
#include "services/machine_stop.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

namespace tp {
namespace {

const std::string kReplays = TP_TEST_DATA "/replays/";
const std::string kTampered = TP_TEST_DATA "/tampered/";
const std::string kMazes = TP_TEST_DATA "/../mazes/";

struct Verified {
  int status;
  std::string out;
  std::string err;
};

Verified verify(std::vector<std::string> args) {
  args.insert(args.begin(), "--verify");
  std::vector<std::string_view> views(args.begin(), args.end());
  std::ostringstream out;
  std::ostringstream err;
  const int status = run_command_line(views, out, err);
  return {status, out.str(), err.str()};
}

// Every game kept in tests/replays, as its run on the headless machine
// tells it after the file's name.
struct KnownResult {
  const char* file;
  const char* told;
};

void PrintTo(const KnownResult& c, std::ostream* os) { *os << c.file; }

const KnownResult kKnown[] = {
    {"maze_a.replay", "maze A 'ROCKING HORSE' 1ea91895265b3850; level A NOVICE; score 100 PERFECT; game time 29.140 s; reads 249"},
    {"maze_b.replay", "maze B 'EASY TARGET' 438807d9d8b10bba; level E EXPERT; score 100 PERFECT; game time 34.784 s; reads 1588"},
    {"maze_c.replay", "maze C 'BUILDING BLOCK' 8130269c9182755f; level E EXPERT; score 100 PERFECT; game time 5.238 s; reads 245"},
    {"maze_d.replay", "maze D 'TEST PATTERN' 5add8c272c7b8f8c; level E EXPERT; score 100 PERFECT; game time 9.044 s; reads 418"},
    {"maze_e.replay", "maze E 'CIRCLE CIRCLE' 501ab55b930e3c8b; level E EXPERT; score 100 PERFECT; game time 5.304 s; reads 248"},
    {"maze_f.replay", "maze F 'TRAIL BLAZER' 20ab2a9148118014; level E EXPERT; score 100 PERFECT; game time 19.780 s; reads 906"},
    {"maze_g.replay", "maze G 'GETTING THERE' dae324524630dc4a; level E EXPERT; score 100 PERFECT; game time 17.514 s; reads 803"},
    {"maze_h.replay", "maze H 'POINTING THE WAY' dcdc71f154fdb58d; level E EXPERT; score 100 PERFECT; game time 47.808 s; reads 2180"},
    {"maze_i.replay", "maze I 'STAIR STEPPING' 399f5c112f0404b8; level E EXPERT; score 100 PERFECT; game time 62.174 s; reads 2833"},
    {"maze_j.replay", "maze J 'ULTIMATE CHALLENGE' 9b38c38399af7406; level E EXPERT; score 100 PERFECT; game time 38.370 s; reads 1751"},
    {"multi_level_start_over.replay",
     "multi-level game of A 'ROCKING HORSE' 1ea91895265b3850, B 'EASY TARGET' 438807d9d8b10bba, C 'BUILDING BLOCK' "
     "8130269c9182755f, D 'TEST PATTERN' 5add8c272c7b8f8c, E 'CIRCLE CIRCLE' 501ab55b930e3c8b, F 'TRAIL BLAZER' "
     "20ab2a9148118014, G 'GETTING THERE' dae324524630dc4a, H 'POINTING THE WAY' dcdc71f154fdb58d, I 'STAIR STEPPING' "
     "399f5c112f0404b8, J 'ULTIMATE CHALLENGE' 9b38c38399af7406; level E EXPERT; score 0 BAD!; game time 63.206 s; "
     "reads 1983"},
    {"quit_in_first_step.replay", "maze A 'ROCKING HORSE' 1ea91895265b3850; level E EXPERT; score 0 BAD!; game time 0.002 s; reads 7"},
    {"wall_until_out.replay", "maze C 'BUILDING BLOCK' 8130269c9182755f; level E EXPERT; score -1 BAD!; game time 21.994 s; reads 108"},
};

class KnownReplays : public ::testing::TestWithParam<KnownResult> {};

TEST_P(KnownReplays, VerifyToTheirKnownResult) {
  const std::string path = kReplays + GetParam().file;
  const Verified v = verify({path});
  EXPECT_EQ(v.status, exit_status::kOk) << v.err;
  EXPECT_EQ(v.out, path + ": " + GetParam().told + ": claims nothing\n");
  EXPECT_EQ(v.err, "");
}

INSTANTIATE_TEST_SUITE_P(TestReplays, KnownReplays, ::testing::ValuesIn(kKnown),
                         [](const auto& info) { return std::filesystem::path(info.param.file).stem().string(); });

TEST(KnownReplays, TheTableHoldsEveryReplayKept) {
  std::set<std::string> kept;
  for (const auto& entry : std::filesystem::directory_iterator(kReplays)) kept.insert(entry.path().filename().string());
  std::set<std::string> known;
  for (const KnownResult& c : kKnown) known.insert(c.file);
  EXPECT_EQ(kept, known);
}

// The replays of tests/tampered: a claimed run and the same run edited by
// hand, each told for what it then is.
struct TamperedRun {
  const char* file;
  const char* verdict;  // as --json names it
  const char* words;    // the end of the text line
};

void PrintTo(const TamperedRun& c, std::ostream* os) { *os << c.file; }

const TamperedRun kTampered_[] = {
    {"claimed.replay", "holds", "reads 245: holds"},
    {"own_mazes_claimed.replay", "holds", "reads 1076: holds"},
    {"key_changed.replay", "another score", "another score: -1 BAD!, the claim says 100 PERFECT"},
    {"read_moved.replay", "another score", "another score: 99 GREAT, the claim says 100 PERFECT"},
    {"claim_raised.replay", "another score", "another score: 100 PERFECT, the claim says 101 PERFECT"},
    {"level_changed.replay", "another level", "level C ROAMER; score 100 PERFECT; game time 16.710 s; reads 245: another level: C, the claim says E"},
    {"line_removed.replay", "out of step", "line_removed.replay: out of step: replay out of step at read 2"},
    {"own_maze_claimed.replay", "holds", "reads 706: holds"},
    {"mazes_swapped.replay", "out of step", "maze A 'SPIRAL STAIRS' 4dab1e00ddef23b7; level E EXPERT; score -1 BAD!; game time 26.308 s; reads 314: out of step: replay out of step at read 314"},
    {"cut_short.replay", "cut short", "cut_short.replay: cut short: the keys end before any game does"},
    {"unknown_maze.replay", "refused",
     "refused: the replay '" TP_TEST_DATA "/tampered/unknown_maze.replay' names maze B 0123456789abcdef, which no file of '--maze' holds"},
};

class TamperedRuns : public ::testing::TestWithParam<TamperedRun> {};

std::vector<std::string> with_own_mazes(std::vector<std::string> args) {
  args.insert(args.begin(), {"--maze", kMazes + "spiral.maze", "--maze", kMazes + "zigzag.maze"});
  return args;
}

TEST_P(TamperedRuns, GetTheirOwnVerdict) {
  const TamperedRun& c = GetParam();
  const std::string path = kTampered + c.file;
  const bool holds = std::string(c.verdict) == "holds";
  const Verified text = verify(with_own_mazes({path}));
  EXPECT_EQ(text.status, holds ? exit_status::kOk : exit_status::kUsage);
  EXPECT_TRUE(text.out.ends_with(std::string(c.words) + "\n")) << text.out;
  EXPECT_EQ(text.err, "");

  const Verified json = verify(with_own_mazes({"--json", path}));
  EXPECT_EQ(json.status, text.status);
  EXPECT_NE(json.out.find("\"verdict\":\"" + std::string(c.verdict) + "\""), std::string::npos) << json.out;
  EXPECT_NE(json.out.find(std::string("\"holds\":") + (holds ? "true" : "false")), std::string::npos) << json.out;
}

INSTANTIATE_TEST_SUITE_P(Table, TamperedRuns, ::testing::ValuesIn(kTampered_),
                         [](const auto& info) { return std::filesystem::path(info.param.file).stem().string(); });

TEST(Verify, TellsEveryFileAndFailsWhenOneDoesNotHold) {
  const Verified v = verify(with_own_mazes({kTampered + "claimed.replay", kTampered + "key_changed.replay",
                                            kReplays + "maze_a.replay"}));
  EXPECT_EQ(v.status, exit_status::kUsage);
  std::istringstream lines(v.out);
  std::vector<std::string> told;
  for (std::string line; std::getline(lines, line);) told.push_back(line);
  ASSERT_EQ(told.size(), 3u) << v.out;
  EXPECT_TRUE(told[0].ends_with(": holds"));
  EXPECT_NE(told[1].find(": another score"), std::string::npos);
  EXPECT_TRUE(told[2].ends_with(": claims nothing"));
}

TEST(Verify, JsonCarriesScoreRatingAndTheClaim) {
  const Verified v = verify({"--json", kTampered + "level_changed.replay"});
  EXPECT_EQ(v.out,
            "{\"file\":\"" + kTampered + "level_changed.replay\",\"verdict\":\"another level\",\"holds\":false,"
            "\"why\":\"another level: C, the claim says E\",\"multi_level\":false,\"mazes\":[{\"letter\":\"C\","
            "\"name\":\"BUILDING BLOCK\",\"hash\":\"8130269c9182755f\"}],\"maze\":\"C\",\"level\":\"C\","
            "\"level_name\":\"ROAMER\",\"score\":100,\"rating\":\"PERFECT\",\"game_time\":16.710,\"reads\":245,"
            "\"claim\":{\"maze\":\"C\",\"level\":\"E\",\"score\":100,\"rating\":\"PERFECT\",\"game_time\":5.238,"
            "\"reads\":245}}\n");
}

TEST(Verify, AReplayOfOnesOwnMazesWithoutTheirFilesIsRefused) {
  const Verified v = verify({kTampered + "own_mazes_claimed.replay"});
  EXPECT_EQ(v.status, exit_status::kUsage);
  EXPECT_NE(v.out.find(": refused: the replay"), std::string::npos) << v.out;
  EXPECT_NE(v.out.find("which no file of '--maze' holds"), std::string::npos) << v.out;
}

TEST(Verify, AFileThatIsNoReplayIsRefusedAndTheRestStillTold) {
  testing::TempFolder temp;
  const std::string junk = temp.path("junk.replay");
  testing::write_text(junk, "hello\n");
  const Verified v = verify({junk, temp.path("missing.replay"), kReplays + "maze_c.replay"});
  EXPECT_EQ(v.status, exit_status::kUsage);
  EXPECT_NE(v.out.find(junk + ": refused: replay "), std::string::npos) << v.out;
  EXPECT_NE(v.out.find("junk.replay' line 1: not a replay"), std::string::npos) << v.out;
  EXPECT_NE(v.out.find("missing.replay: refused: cannot read the replay"), std::string::npos) << v.out;
  EXPECT_NE(v.out.find("maze_c.replay: maze C"), std::string::npos) << v.out;
}

}  // namespace
}  // namespace tp
