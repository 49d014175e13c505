#include "app/records.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <thread>

#include "app/headless_run.h"
#include "app/run.h"
#include "app/verify.h"
#include "replay/replayer.h"
#include "tests/app/environment.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

namespace tp {
namespace {

const std::string kReplays = TP_TEST_DATA "/replays/";

ReplayText replay_of(const std::string& file) {
  auto loaded = load_replay(kReplays + file);
  EXPECT_TRUE(std::holds_alternative<ReplayText>(loaded));
  return std::get<ReplayText>(std::move(loaded));
}

// The keys of several games of one program run, one after the other: each
// replay's keys from its level menu on (read 3), after a yes to play again.
std::vector<ReplayEntry> games_in_a_row(const std::vector<std::string>& files) {
  std::vector<ReplayEntry> keys = {{0, "y"}, {1, " "}, {2, "n"}};
  std::uint64_t next = 3;
  for (std::size_t g = 0; g < files.size(); ++g) {
    const ReplayText game = replay_of(files[g]);
    // The run of a lone game stops at its play-again question: the read
    // after its last key that its run made.
    const RunSeen seen = run_replay(game, {});
    std::uint64_t base = next;
    for (const ReplayEntry& entry : game.entries) {
      if (entry.read >= 3) keys.push_back({entry.read - 3 + base, entry.key});
    }
    next = base + (seen.result->reads - 3);
    if (g + 1 < files.size()) keys.push_back({next++, "y"});
  }
  return keys;
}

// Plays the keys headless with the records of a window watching: the
// title notes it would show, in order.
std::vector<std::string> play_with_records(const std::vector<ReplayEntry>& keys, const std::filesystem::path& folder,
                                           std::vector<std::string>* failures = nullptr) {
  GameRecords records(folder, {});
  Replayer replayer(keys);
  std::vector<std::string> notes;
  HeadlessSettings settings;
  settings.watch_games = [&](const GameEnd& end) {
    std::string failure;
    if (auto note = records.game_over(end, failure)) notes.push_back(*note);
    if (failures && !failure.empty()) failures->push_back(failure);
  };
  run_headless(settings, [&](HeadlessPlatform&, Services& services) {
    services.keyboard.add_hook(replayer);
    services.keyboard.add_hook(records);
  });
  return notes;
}

TEST(GameRecords, KeepEveryGameOfARunAloneAsItsOwnReplay) {
  testing::TempFolder temp;
  const auto folder = temp.folder() / "records";
  const auto notes =
      play_with_records(games_in_a_row({"quit_in_first_step.replay", "maze_c.replay", "wall_until_out.replay"}), folder);
  EXPECT_EQ(notes, (std::vector<std::string>{"a new best: maze A at EXPERT, 0", "a new best: maze C at EXPERT, 100"}));
  // The third game, maze C again with -1, is no better than the second.
  EXPECT_EQ(testing::file_names(folder), (std::vector<std::string>{"A-E.replay", "C-E.replay"}));

  // The second game alone is the lone game's replay, key for key, and
  // claims what --verify finds.
  auto kept = load_replay((folder / "C-E.replay").string());
  ASSERT_TRUE(std::holds_alternative<ReplayText>(kept)) << std::get<std::string>(kept);
  const ReplayText& record = std::get<ReplayText>(kept);
  EXPECT_EQ(record.entries, replay_of("maze_c.replay").entries);
  ASSERT_TRUE(record.result);
  EXPECT_EQ(result_line(*record.result), "result maze C level E score 100 rating PERFECT time 5.238 reads 245\n");
  std::ostringstream out;
  EXPECT_EQ(verify_replays({(folder / "A-E.replay").string(), (folder / "C-E.replay").string()}, {}, false, out), 0)
      << out.str();
}

TEST(GameRecords, AMultiLevelGameIsKeptUnderItsOwnName) {
  testing::TempFolder temp;
  const auto folder = temp.folder() / "records";
  const auto notes = play_with_records(replay_of("multi_level_start_over.replay").entries, folder);
  EXPECT_EQ(notes, (std::vector<std::string>{"a new best: the multi-level game at EXPERT, 0"}));
  EXPECT_EQ(testing::file_names(folder), (std::vector<std::string>{"Z-E.replay"}));
}

Record record_of(const std::string& file, const std::string& played) {
  Record record;
  record.replay = replay_of(file);
  const RunSeen seen = run_replay(record.replay, {});
  record.replay.result = seen.result;
  record.name = *record_name({}, *seen.result);
  record.maze_name = "BUILDING BLOCK";
  record.played = played;
  return record;
}

// What keep_if_best makes of a new run against the one kept.
struct BestCase {
  const char* name;
  int kept_score;
  std::int64_t kept_ms;
  int new_score;
  std::int64_t new_ms;
  bool replaced;
};

void PrintTo(const BestCase& c, std::ostream* os) { *os << c.name; }

class Best : public ::testing::TestWithParam<BestCase> {};

TEST_P(Best, ReplacesTheRecordOnlyWhenBetter) {
  const BestCase& c = GetParam();
  testing::TempFolder temp;
  Record old = record_of("maze_c.replay", "2027-01-01 10:00");
  old.replay.result->score = c.kept_score;
  old.replay.result->milliseconds = c.kept_ms;
  ASSERT_EQ(std::get<bool>(keep_if_best(temp.folder(), old)), true);
  Record next = record_of("maze_c.replay", "2027-01-02 10:00");
  next.replay.result->score = c.new_score;
  next.replay.result->milliseconds = c.new_ms;
  const auto kept = keep_if_best(temp.folder(), next);
  ASSERT_TRUE(std::holds_alternative<bool>(kept)) << std::get<std::string>(kept);
  EXPECT_EQ(std::get<bool>(kept), c.replaced);
  std::vector<std::string> warnings;
  const auto records = read_records(temp.folder(), warnings);
  EXPECT_TRUE(warnings.empty());
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].played, c.replaced ? "2027-01-02 10:00" : "2027-01-01 10:00");
  EXPECT_EQ(records[0].replay.result->score, c.replaced ? c.new_score : c.kept_score);
}

INSTANTIATE_TEST_SUITE_P(Table, Best,
                         ::testing::Values(BestCase{"higher_score", 90, 5000, 91, 9000, true},
                                           BestCase{"lower_score", 91, 9000, 90, 5000, false},
                                           BestCase{"same_score_quicker", 90, 5000, 90, 4999, true},
                                           BestCase{"same_score_slower", 90, 5000, 90, 5001, false},
                                           BestCase{"the_same", 90, 5000, 90, 5000, false},
                                           BestCase{"out_of_points_then_quit", -1, 100, 0, 9000, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Best, TwoGamesAtOnceKeepTheBetterWhoeverWritesLast) {
  testing::TempFolder temp;
  for (int round = 0; round < 20; ++round) {
    const auto folder = temp.folder() / std::to_string(round);
    Record low = record_of("maze_c.replay", "low");
    low.replay.result->score = 50;
    Record high = record_of("maze_c.replay", "high");
    high.replay.result->score = 60;
    std::thread first([&] { keep_if_best(folder, round % 2 ? low : high); });
    std::thread second([&] { keep_if_best(folder, round % 2 ? high : low); });
    first.join();
    second.join();
    std::vector<std::string> warnings;
    const auto records = read_records(folder, warnings);
    ASSERT_EQ(records.size(), 1u) << round;
    EXPECT_EQ(records[0].played, "high") << round;
    // Nothing but the record: no temporary file is left beside it.
    EXPECT_EQ(testing::file_names(folder), (std::vector<std::string>{"C-E.replay"})) << round;
  }
}

TEST(Best, AKilledWritesLeftoverGoesAndAFileThatIsNoRecordStays) {
  testing::TempFolder temp;
  testing::write_text(temp.folder() / ".C-E.replay.AbC123", "trundlepaths replay 1\n0 y\n1 sp");
  const Record record = record_of("maze_c.replay", "now");
  EXPECT_EQ(std::get<bool>(keep_if_best(temp.folder(), record)), true);
  EXPECT_EQ(testing::file_names(temp.folder()), (std::vector<std::string>{"C-E.replay"}));

  // A file of the record's name that is no record is not replaced.
  testing::write_text(temp.folder() / "C-E.replay", "my notes\n");
  Record better = record_of("maze_c.replay", "later");
  better.replay.result->milliseconds = 1;
  const auto kept = keep_if_best(temp.folder(), better);
  ASSERT_TRUE(std::holds_alternative<std::string>(kept));
  EXPECT_NE(std::get<std::string>(kept).find("the file there cannot be read"), std::string::npos);
  EXPECT_EQ(testing::read_text(temp.folder() / "C-E.replay"), "my notes\n");
}

TEST(Records, AFolderOfAnotherUserIsNeitherReadNorWritten) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
  testing::TempFolder temp;
  const Record record = record_of("maze_c.replay", "now");
  ASSERT_EQ(std::get<bool>(keep_if_best(temp.folder(), record)), true);
  ASSERT_EQ(::chown(temp.folder().c_str(), 65534, 100), 0);
  std::vector<std::string> warnings;
  EXPECT_TRUE(read_records(temp.folder(), warnings).empty());
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("belong to another user"), std::string::npos);
  const auto kept = keep_if_best(temp.folder(), record);
  ASSERT_TRUE(std::holds_alternative<std::string>(kept));
  EXPECT_NE(std::get<std::string>(kept).find("belongs to another user"), std::string::npos);
}

TEST(Records, ThePrintedTableHasAMazeByLevelAndTheMultiLevelGame) {
  testing::TempFolder temp;
  testing::Environment environment;
  environment.set("XDG_DATA_HOME", temp.folder().c_str());
  const auto folder = temp.folder() / "trundlepaths" / "records";
  EXPECT_EQ(records_folder(), folder);
  play_with_records(games_in_a_row({"maze_c.replay", "maze_a.replay", "multi_level_start_over.replay"}), folder);
  std::ostringstream out, err;
  const std::vector<std::string_view> args = {"--records"};
  EXPECT_EQ(run_command_line(args, out, err), 0) << err.str();
  EXPECT_EQ(err.str(), "");
  const auto lines = testing::lines_of(out.str());
  ASSERT_EQ(lines.size(), 5u) << out.str();
  EXPECT_EQ(lines[0], "maze                                  level     score  rating  game time  played");
  EXPECT_TRUE(lines[1].starts_with("A ROCKING HORSE                       NOVICE      100  PERFECT    29.140 s  2"))
      << lines[1];
  EXPECT_TRUE(lines[2].starts_with("C BUILDING BLOCK                      EXPERT      100  PERFECT     5.238 s  2"))
      << lines[2];
  EXPECT_TRUE(lines[3].starts_with("multi-level game                      EXPERT        0  BAD!       63.206 s  2"))
      << lines[3];
  EXPECT_NE(lines[4].find("watch one with '--replay FILE'"), std::string::npos);
}

TEST(Records, NoneYetIsSaidSo) {
  testing::TempFolder temp;
  testing::Environment environment;
  environment.set("XDG_DATA_HOME", temp.folder().c_str());
  std::ostringstream out, err;
  const std::vector<std::string_view> args = {"--records"};
  EXPECT_EQ(run_command_line(args, out, err), 0);
  EXPECT_NE(out.str().find("No records yet"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace tp
