#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/headless_run.h"
#include "outputs/recorder.h"
#include "replay/replay_file.h"
#include "replay/replayer.h"
#include "services/clock.h"
#include "services/machine_stop.h"
#include "tests/app/scripted_player.h"
#include "tests/support/temp_folder.h"
#include "tests/support/machine.h"

namespace tp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Notes the game time of every read that returned one key.
class ReadTimes : public KeyReadHook {
 public:
  explicit ReadTimes(KeyString key) : key_(std::move(key)) {}
  void watch(Services& services) {
    clock_ = &services.clock;
    services.keyboard.add_hook(*this);
  }
  std::optional<KeyString> supply(std::uint64_t, ReadKind) override { return std::nullopt; }
  void returned(std::uint64_t, ReadKind, const KeyString& key) override {
    if (key == key_) times.push_back(clock_->now());
  }

  std::vector<TimePoint> times;

 private:
  KeyString key_;
  Clock* clock_ = nullptr;
};

class RecordReplay : public ::testing::Test {
 protected:
  HeadlessOutcome record(const std::string& file, std::vector<testing::Answer> script,
                         const HeadlessSettings& settings = {}, ReadTimes* watcher = nullptr) {
    auto made = Recorder::create(file);
    EXPECT_TRUE(std::holds_alternative<std::unique_ptr<Recorder>>(made));
    auto recorder = std::get<std::unique_ptr<Recorder>>(std::move(made));
    HeadlessOutcome outcome = run_headless(settings, [&](HeadlessPlatform& platform, Services& services) {
      services.keyboard.add_hook(*recorder);
      if (watcher) watcher->watch(services);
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
  settings.time_limit = std::chrono::milliseconds(2600);
  const std::string file = temp_.path("partial.txt");
  const HeadlessOutcome played = record(file, testing::short_game(), settings);
  ASSERT_EQ(played.exit_status, exit_status::kTimeLimit);
  EXPECT_EQ(played.game_time, settings.time_limit);
  const HeadlessOutcome replayed = replay(entries_of(testing::read_text(file)), settings);
  EXPECT_EQ(replayed.exit_status, exit_status::kTimeLimit);
  EXPECT_EQ(replayed.reads, played.reads);
  EXPECT_EQ(replayed.pixels, played.pixels);
  EXPECT_TRUE(same_tones(replayed.tones, played.tones));
}

// Where in the short game a Ctrl-Break is typed, and whether the type-ahead
// is full then.
enum class BreakTyped { in_a_beep, in_a_tune_tone, into_a_full_type_ahead };

struct BreakCase {
  const char* name;
  BreakTyped typed;
};

class BreakDuringATone : public RecordReplay, public ::testing::WithParamInterface<BreakCase> {};

bool is_beep(const Tone& tone) { return tone.frequency_hz == 800; }

// The short game, but the player means to play again: the run stops at the
// next question with the rating's tune sounding to its end, where the end of
// the program would have cut its last tone.
std::vector<testing::Answer> short_game_played_again() {
  std::vector<testing::Answer> script = testing::short_game();
  script.back() = {"y"};
  return script;
}

// The break silences the speaker when the game reads it, typed or replayed,
// so the replay sounds and shows what was played; a break lost to a full
// type-ahead silences nothing.
TEST_P(BreakDuringATone, TheReplaySoundsAndShowsWhatWasPlayed) {
  const BreakCase& c = GetParam();
  const KeyString right = extended_key(scan::kRight);
  const KeyString ctrl_break(1, kBreakCode);

  // The game without the break: when the ball was set rolling, and the
  // tones that sounded.
  ReadTimes rolling(right);
  const HeadlessOutcome plain = record(temp_.path("plain.txt"), short_game_played_again(), {}, &rolling);
  ASSERT_EQ(rolling.times.size(), 1u);
  ASSERT_EQ(plain.reason, "waiting for a key");
  // A beep the game does not wait behind, and a tone inside the tune.
  const auto alone = std::adjacent_find(plain.tones.begin(), plain.tones.end(), [](const Tone& a, const Tone& b) {
    return is_beep(a) && a.start + a.length < b.start;
  });
  const auto tune = std::find_if_not(plain.tones.begin(), plain.tones.end(), is_beep);
  ASSERT_NE(alone, plain.tones.end());
  ASSERT_GT(plain.tones.end() - tune, 4) << "the rating's tune";
  const Tone& typed_in = c.typed == BreakTyped::in_a_tune_tone ? *(tune + 4) : *alone;
  const TimePoint typed_at = typed_in.start + typed_in.length / 2;

  std::vector<testing::Answer> script = short_game_played_again();
  std::vector<testing::Answer> without_break = script;
  const auto in_play = std::find_if(script.begin(), script.end(), [](const auto& a) { return !a.then.empty(); });
  ASSERT_NE(in_play, script.end()) << "the script's keys in play";
  auto& during_play = in_play->then;
  const Duration after = typed_at - rolling.times.front();
  if (c.typed == BreakTyped::into_a_full_type_ahead) {
    for (std::size_t i = 0; i < Keyboard::kBufferSize; ++i) during_play.emplace_back(after, "x");
    without_break = script;
  }
  during_play.emplace_back(after, ctrl_break);

  const std::string file = temp_.path("game.txt");
  ReadTimes breaks(ctrl_break);
  const HeadlessOutcome played = record(file, script, {}, &breaks);
  const std::string text = testing::read_text(file);

  if (c.typed == BreakTyped::into_a_full_type_ahead) {
    EXPECT_TRUE(breaks.times.empty()) << "the game read a break the type-ahead had no room for";
    EXPECT_EQ(text.find(" break\n"), std::string::npos) << text;
    const HeadlessOutcome unbroken = record(temp_.path("unbroken.txt"), without_break);
    EXPECT_TRUE(same_tones(played.tones, unbroken.tones));
    EXPECT_EQ(played.pixels, unbroken.pixels);
    EXPECT_EQ(played.reads, unbroken.reads);
  } else {
    ASSERT_EQ(breaks.times.size(), 1u);
    const TimePoint read_at = breaks.times.front();
    EXPECT_GT(read_at, typed_at) << "read after it was typed";
    EXPECT_NE(text.find(" break\n"), std::string::npos) << text;
    // Up to the read the tones are as before, and the one that sounded at
    // the read ends there: the game was waiting on the speaker, so the cut
    // tone is the one queued to start just then. What follows comes sooner.
    int cut = 0;
    for (std::size_t i = 0; i < plain.tones.size() && plain.tones[i].start <= read_at; ++i) {
      const Tone& was = plain.tones[i];
      ASSERT_LT(i, played.tones.size());
      const Tone& is = played.tones[i];
      EXPECT_EQ(is.start, was.start) << "tone " << i;
      EXPECT_EQ(is.frequency_hz, was.frequency_hz) << "tone " << i;
      if (read_at < was.start + was.length) {
        EXPECT_EQ(is.start + is.length, read_at) << "tone " << i << " sounded at the read";
        ++cut;
      } else {
        EXPECT_EQ(is.length, was.length) << "tone " << i;
      }
    }
    EXPECT_EQ(cut, 1) << "a tone sounded when the break was read";
  }

  const HeadlessOutcome replayed = replay(entries_of(text));
  EXPECT_EQ(replayed.exit_status, played.exit_status);
  EXPECT_EQ(replayed.reads, played.reads);
  EXPECT_EQ(replayed.game_time, played.game_time);
  EXPECT_EQ(replayed.pixels, played.pixels);
  EXPECT_TRUE(same_tones(replayed.tones, played.tones));
}

INSTANTIATE_TEST_SUITE_P(TypedInTheShortGame, BreakDuringATone,
                         ::testing::Values(BreakCase{"InABeep", BreakTyped::in_a_beep},
                                           BreakCase{"InATuneTone", BreakTyped::in_a_tune_tone},
                                           BreakCase{"IntoAFullTypeAhead", BreakTyped::into_a_full_type_ahead}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordReplay, TheRecordingRefusesAnExistingFileAndAnUnwritablePlace) {
  const std::string file = temp_.path("taken.txt");
  std::ofstream(file, std::ios::binary) << "precious\n";
  auto made = Recorder::create(file);
  ASSERT_TRUE(std::holds_alternative<std::string>(made));
  EXPECT_NE(std::get<std::string>(made).find("exists"), std::string::npos);
  EXPECT_EQ(testing::read_text(file), "precious\n");

  auto nowhere = Recorder::create(temp_.path("no/such/folder/keys.txt"));
  ASSERT_TRUE(std::holds_alternative<std::string>(nowhere));
  EXPECT_NE(std::get<std::string>(nowhere).find("No such file"), std::string::npos);
}

TEST_F(RecordReplay, EveryLineIsInTheFileAsSoonAsTheKeyIsRead) {
  const std::string file = temp_.path("live.txt");
  auto recorder = std::get<std::unique_ptr<Recorder>>(Recorder::create(file));
  EXPECT_EQ(testing::read_text(file), "trundlepaths replay 1\n");
  recorder->returned(0, ReadKind::wait, "y");
  recorder->returned(1, ReadKind::poll, "");
  recorder->returned(2, ReadKind::poll, extended_key(scan::kLeft));
  EXPECT_EQ(testing::read_text(file), "trundlepaths replay 1\n0 y\n2 left\n") << "before the recording is closed";
}

// Keys held outside the replayer, as the page holds a long replay's: each
// is asked for only when the game reaches it.
class HeldKeys : public ReplayKeys {
 public:
  explicit HeldKeys(std::vector<ReplayEntry> entries, std::size_t& asked) : entries_(std::move(entries)), asked_(asked) {}
  std::size_t size() const override { return entries_.size(); }
  ReplayEntry at(std::size_t i) const override {
    asked_ = std::max(asked_, i + 1);
    return entries_.at(i);
  }

 private:
  std::vector<ReplayEntry> entries_;
  std::size_t& asked_;
};

TEST(Replayer, SuppliesListedKeysAndEmptyReadsBetweenFromAListOrKeysHeldElsewhere) {
  const std::vector<ReplayEntry> entries{{1, "y"}, {4, extended_key(scan::kUp)}};
  std::size_t asked = 0;
  Replayer listed(entries);
  Replayer held(std::make_unique<HeldKeys>(entries, asked));
  for (Replayer* replayer : {&listed, &held}) {
    EXPECT_EQ(replayer->supply(0, ReadKind::poll), KeyString{});
    EXPECT_FALSE(replayer->takes_typed_keys());
    EXPECT_EQ(replayer->supply(1, ReadKind::wait), "y");
    EXPECT_EQ(replayer->supply(2, ReadKind::poll), KeyString{});
    if (replayer == &held) {
      EXPECT_EQ(asked, 2u) << "no key is asked for before the game is past the one before";
    }
    EXPECT_EQ(replayer->supply(3, ReadKind::poll), KeyString{});
    EXPECT_EQ(replayer->supply(4, ReadKind::poll), extended_key(scan::kUp));
    EXPECT_TRUE(replayer->used_up());
    EXPECT_TRUE(replayer->takes_typed_keys()) << "the keyboard takes over";
    EXPECT_EQ(replayer->supply(5, ReadKind::wait), std::nullopt);
  }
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

// The break comes at read 1, 100 ms into a long tone: replayed or typed
// before the read, it cuts the tone at the read.
TEST(Replayer, AReplayedBreakSilencesTheSpeakerLikeATypedOne) {
  const auto break_at_read_1 = [](bool replayed) {
    testing::Machine m;
    Replayer replayer({{1, "\x03"}});
    if (replayed) m.services.keyboard.add_hook(replayer);
    m.services.speaker.play_tone(440, 10);
    EXPECT_EQ(m.services.keyboard.read_key(), "");
    if (!replayed) m.platform.press_at(TimePoint{60ms}, "\x03");
    m.services.clock.sleep_until(TimePoint{100ms});
    EXPECT_EQ(m.services.keyboard.read_key(), "\x03");
    return m.platform.tones();
  };
  const std::vector<Tone> replayed = break_at_read_1(true);
  ASSERT_EQ(replayed.size(), 1u);
  EXPECT_EQ(replayed[0].length, 100ms);
  EXPECT_TRUE(same_tones(replayed, break_at_read_1(false)));
}

}  // namespace
}  // namespace tp
