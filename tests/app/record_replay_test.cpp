/*
 * Checks that key reads written by Recorder bring back the same game when Replayer supplies them.
 * Both attach to the keyboard as hooks inside the callback given to run_headless, before the
 * game's first read. A recording lists only the reads that returned a key, each under its read
 * number, so a replay stays in step only while the game asks for its keys in the same sequence.
 * The tests cover the round trip, the recording file itself, and a replayer driven directly or
 * through a headless run.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/headless_run.h"
#include "app/recorder.h"
#include "app/replay_file.h"
#include "app/replayer.h"
#include "services/machine_stop.h"
#include "tests/app/scripted_player.h"
#include "tests/app/temp_folder.h"

namespace tp {
namespace {

namespace fs = std::filesystem;

class RecordReplay : public ::testing::Test {
 protected:
  // Plays the script with a recorder attached and closes the recording before returning, so the
  // caller can read the file at once. The recorder is declared outside the callback because the
  // keyboard still uses it while the game runs.
  HeadlessOutcome record(const std::string& file, std::vector<testing::Answer> script,
                         const HeadlessSettings& settings = {}) {
    auto made = Recorder::create(file);
    EXPECT_TRUE(std::holds_alternative<std::unique_ptr<Recorder>>(made));
    // The variant holds either the recorder or an error text. EXPECT_TRUE does not stop the test,
    // so after a failed create std::get throws here.
    auto recorder = std::get<std::unique_ptr<Recorder>>(std::move(made));
    HeadlessOutcome outcome = run_headless(settings, [&](HeadlessPlatform& platform, Services& services) {
      services.keyboard.add_hook(*recorder);
      testing::play_script(platform, std::move(script));
    });
    EXPECT_EQ(recorder->finish(), std::nullopt);
    return outcome;
  }

  // The replayer lives in this frame until run_headless returns, since the hook is used throughout
  // the run. To compare with a recorded game, pass the settings it was recorded with.
  static HeadlessOutcome replay(std::vector<ReplayEntry> entries, const HeadlessSettings& settings = {}) {
    Replayer replayer(std::move(entries));
    return run_headless(settings, [&](HeadlessPlatform&, Services& services) { services.keyboard.add_hook(replayer); });
  }

  static std::vector<ReplayEntry> entries_of(const std::string& text) {
    auto parsed = parse_replay(text);
    EXPECT_TRUE(std::holds_alternative<std::vector<ReplayEntry>>(parsed));
    return std::get<std::vector<ReplayEntry>>(std::move(parsed));
  }

  testing::TempFolder temp_;
};

// Compares the tones in order and field by field. The size check comes first, so b[i] stays in
// range.
bool same_tones(const std::vector<Tone>& a, const std::vector<Tone>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].frequency_hz != b[i].frequency_hz || a[i].divisor != b[i].divisor || a[i].start != b[i].start ||
        a[i].length != b[i].length) {
      return false;
    }
  }
  return true;
}

TEST_F(RecordReplay, StoppedByTheTimeLimitMidGameTheReplayShowsTheSameScreen) {
  HeadlessSettings settings;
  // The limit cuts the game off after 2.6 s of game time. The replay gets the same limit, so both
  // runs must stop at the same moment for pixels, reads and tones to agree.
  settings.time_limit = std::chrono::milliseconds(2600);
  const std::string file = temp_.path("partial.txt");
  const HeadlessOutcome played = record(file, testing::short_game(), settings);
  ASSERT_EQ(played.exit_status, exit_status::kTimeLimit);
  EXPECT_EQ(played.game_time, settings.time_limit);
  const HeadlessOutcome replayed = replay(entries_of(testing::read_file(file)), settings);
  EXPECT_EQ(replayed.exit_status, exit_status::kTimeLimit);
  EXPECT_EQ(replayed.reads, played.reads);
  EXPECT_EQ(replayed.pixels, played.pixels);
  EXPECT_TRUE(same_tones(replayed.tones, played.tones));
}

TEST_F(RecordReplay, TheRecordingRefusesAnExistingFileAndAnUnwritablePlace) {
  const std::string file = temp_.path("taken.txt");
  // The temporary stream is destroyed at the end of this statement, so the text is on disk before
  // create looks at the file.
  std::ofstream(file) << "precious\n";
  auto made = Recorder::create(file);
  ASSERT_TRUE(std::holds_alternative<std::string>(made));
  EXPECT_NE(std::get<std::string>(made).find("exists"), std::string::npos);
  EXPECT_EQ(testing::read_file(file), "precious\n");

  // Missing parent folders are not created; the system's error text comes back in the variant
  // instead.
  auto nowhere = Recorder::create(temp_.path("no/such/folder/keys.txt"));
  ASSERT_TRUE(std::holds_alternative<std::string>(nowhere));
  EXPECT_NE(std::get<std::string>(nowhere).find("No such file"), std::string::npos);
}

TEST_F(RecordReplay, EveryLineIsInTheFileAsSoonAsTheKeyIsRead) {
  const std::string file = temp_.path("live.txt");
  auto recorder = std::get<std::unique_ptr<Recorder>>(Recorder::create(file));
  // The header line is written by create itself, before any key is read.
  EXPECT_EQ(testing::read_file(file), "trundlepaths replay 1\n");
  recorder->returned(0, ReadKind::wait, "y");
  // An empty poll adds no line, but it uses up its number: the next key is listed as read 2,
  // leaving a gap at 1.
  recorder->returned(1, ReadKind::poll, "");
  recorder->returned(2, ReadKind::poll, extended_key(scan::kLeft));
  EXPECT_EQ(testing::read_file(file), "trundlepaths replay 1\n0 y\n2 left\n") << "before the recording is closed";
}

TEST(Replayer, SuppliesListedKeysAndEmptyReadsBetween) {
  Replayer replayer({{1, "y"}, {4, extended_key(scan::kUp)}});
  // An empty KeyString means the replay answers that no key was pressed. std::nullopt, as for read
  // 5 below, means it has no answer and leaves the read to the keyboard.
  EXPECT_EQ(replayer.supply(0, ReadKind::poll), KeyString{});
  EXPECT_FALSE(replayer.takes_typed_keys());
  EXPECT_EQ(replayer.supply(1, ReadKind::wait), "y");
  EXPECT_EQ(replayer.supply(2, ReadKind::poll), KeyString{});
  EXPECT_EQ(replayer.supply(3, ReadKind::poll), KeyString{});
  EXPECT_EQ(replayer.supply(4, ReadKind::poll), extended_key(scan::kUp));
  EXPECT_TRUE(replayer.used_up());
  EXPECT_TRUE(replayer.takes_typed_keys()) << "the keyboard takes over";
  EXPECT_EQ(replayer.supply(5, ReadKind::wait), std::nullopt);
}

struct OutOfStep {
  std::uint64_t read;
  ReadKind kind;
};

class ReplayOutOfStep : public ::testing::TestWithParam<OutOfStep> {};

TEST_P(ReplayOutOfStep, StopsTheRunWithStatus4AndTheReadNumber) {
  // Read 3 is listed; the game reached read 2 waiting, or went past 3.
  Replayer replayer({{3, "y"}});
  // Brings the replayer up to the read under test without taking the listed key. For read 2 it
  // supplies 0 and 1; for reads 4 and 9 it stops after 2, so the next call jumps over read 3.
  for (std::uint64_t read = 0; read < GetParam().read && read < 3; ++read) replayer.supply(read, ReadKind::poll);
  try {
    replayer.supply(GetParam().read, GetParam().kind);
    FAIL() << "the replay went on";
  } catch (const MachineStop& stop) {
    EXPECT_EQ(stop.exit_status, 4);
    EXPECT_EQ(std::string(stop.what()), "replay out of step at read " + std::to_string(GetParam().read));
  }
}

INSTANTIATE_TEST_SUITE_P(Replayer, ReplayOutOfStep,
                         ::testing::Values(OutOfStep{0, ReadKind::wait}, OutOfStep{2, ReadKind::wait},
                                           OutOfStep{4, ReadKind::poll}, OutOfStep{9, ReadKind::wait}));

TEST(Replayer, AGameThatWaitsWhereTheRecordingPolledIsOutOfStep) {
  // The first read of the program is a key wait; a recording whose first
  // key is at read 5 cannot belong to it.
  Replayer replayer({{5, "y"}});
  const HeadlessOutcome outcome =
      run_headless({}, [&](HeadlessPlatform&, Services& services) { services.keyboard.add_hook(replayer); });
  EXPECT_EQ(outcome.exit_status, exit_status::kReplayOutOfStep);
  EXPECT_EQ(outcome.reason, "replay out of step at read 0");
  // The read that is refused does not count, so the summary names read 0 and still reports 0
  // reads.
  EXPECT_EQ(outcome.summary(), "stopped: replay out of step at read 0; reads 0; game time 0.000 s");
}

TEST(Replayer, TypedKeysAreIgnoredWhileTheReplayRuns) {
  Replayer replayer({{0, "y"}});
  const HeadlessOutcome outcome = run_headless({}, [&](HeadlessPlatform& platform, Services& services) {
    // The hook is added before the key press, so "n" arrives while the replay still holds its
    // entry.
    services.keyboard.add_hook(replayer);
    platform.press("n");
  });
  // The replay answers the colour question; the typed "n" was dropped, so
  // the next wait finds nothing.
  EXPECT_EQ(outcome.reason, "waiting for a key");
  // Only the replayed "y" counts; the wait that ends the run does not.
  EXPECT_EQ(outcome.reads, 1u);
}

TEST(Replayer, AReplayedBreakSilencesTheSpeakerLikeATypedOne) {
  Replayer replayer({{0, "\x03"}});
  int silenced = 0;
  // The callback runs inside supply, when the break key "\x03" is handed out, and must run once
  // for that key.
  replayer.on_break([&] { ++silenced; });
  EXPECT_EQ(replayer.supply(0, ReadKind::wait), "\x03");
  EXPECT_EQ(silenced, 1);
}

}  // namespace
}  // namespace tp
