#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "frontend/program.h"
#include "play/game_state.h"
#include "replay/replay_file.h"
#include "replay/replayer.h"
#include "support/machine.h"

// A real machine wakes the game a little after each deadline. The game's
// timeline (every step, every tone) must stay where a machine that wakes on
// time has it, however many waits a game makes; only a real stall moves it,
// and then it is not raced after.

namespace tp {
namespace {

using namespace std::chrono_literals;

std::vector<ReplayEntry> replay_entries(const std::string& name) {
  std::ifstream file(std::string(TP_TEST_DATA) + "/replays/" + name, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return std::get<std::vector<ReplayEntry>>(parse_replay(text.str()));
}

// The headless machine, waking from every wait a little late, by turns of a
// few lengths as a real one does; one wait may stall far longer.
class LateWakingPlatform : public Platform {
 public:
  LateWakingPlatform(HeadlessPlatform& inner, std::vector<Duration> lateness, std::size_t stalled_wait,
                     Duration stall)
      : inner_(inner), lateness_(std::move(lateness)), stalled_wait_(stalled_wait), stall_(stall) {}

  void attach(KeySink& keys, const PictureSource& picture) override { inner_.attach(keys, picture); }
  TimePoint now() override { return inner_.now(); }
  void wait_until(TimePoint deadline) override {
    Duration late = lateness_[waits_ % lateness_.size()];
    if (waits_ == stalled_wait_) {
      late += stall_;
      stall_ended_ = deadline + late;
    }
    ++waits_;
    inner_.wait_until(deadline + late);
  }
  void wait_for_key() override { inner_.wait_for_key(); }
  void start_tone(const Tone& tone) override { inner_.start_tone(tone); }
  void silence(TimePoint at) override { inner_.silence(at); }
  bool has_colour_graphics() override { return inner_.has_colour_graphics(); }

  std::size_t waits() const { return waits_; }
  TimePoint stall_ended() const { return stall_ended_; }

 private:
  HeadlessPlatform& inner_;
  std::vector<Duration> lateness_;
  std::size_t stalled_wait_;
  Duration stall_;
  std::size_t waits_ = 0;
  TimePoint stall_ended_ = kNever;
};

// Where each read of the keyboard came on the machine's clock.
class ReadTimes : public KeyReadHook {
 public:
  explicit ReadTimes(Platform& platform) : platform_(platform) {}
  std::optional<KeyString> supply(std::uint64_t, ReadKind) override { return std::nullopt; }
  void returned(std::uint64_t, ReadKind, const KeyString&) override { times.push_back(platform_.now()); }
  std::vector<TimePoint> times;

 private:
  Platform& platform_;
};

struct Timeline {
  std::vector<Tone> tones;
  std::vector<TimePoint> reads;
  std::size_t waits = 0;
  TimePoint stall_ended = kNever;
};

Timeline play(const std::string& replay, std::vector<Duration> lateness, std::size_t stalled_wait = SIZE_MAX,
              Duration stall = {}) {
  HeadlessPlatform headless;
  LateWakingPlatform machine(headless, std::move(lateness), stalled_wait, stall);
  Services services(machine);
  Replayer replayer(replay_entries(replay));
  ReadTimes reads(machine);
  services.keyboard.add_hook(replayer);
  services.keyboard.add_hook(reads);
  GameState game;
  EXPECT_THROW(run_program(game, services), MachineStop);
  EXPECT_TRUE(replayer.used_up());
  return {headless.tones(), reads.times, machine.waits(), machine.stall_ended()};
}

// How far each of `late`'s times lies behind the same one of `on_time`, at
// the least and at the most.
struct Offsets {
  Duration least = Duration::max();
  Duration most = Duration::min();
  void add(Duration d) {
    least = std::min(least, d);
    most = std::max(most, d);
  }
};

const std::vector<Duration> kWakesOnTime = {0ns};
// A window's waits, and a page's, whose timers come a few milliseconds late.
const std::vector<Duration> kWindowLateness = {1'600us, 400us, 2'900us, 1'100us, 1'700us};
const std::vector<Duration> kPageLateness = {4ms, 9ms, 16ms, 5ms};

struct LateCase {
  const char* replay;
  const std::vector<Duration>* lateness;
};

void PrintTo(const LateCase& c, std::ostream* os) { *os << c.replay; }

class LateWaking : public ::testing::TestWithParam<LateCase> {};

TEST_P(LateWaking, KeepsTheTimelineOfAMachineThatWakesOnTime) {
  const Timeline on_time = play(GetParam().replay, kWakesOnTime);
  const Timeline late = play(GetParam().replay, *GetParam().lateness);
  const Duration most_late = *std::max_element(GetParam().lateness->begin(), GetParam().lateness->end());

  ASSERT_EQ(late.tones.size(), on_time.tones.size());
  // A beep given while the one before sounds waits for it: the runs of
  // tones that carried a machine's lateness into every later step.
  std::size_t queued = 0;
  for (std::size_t i = 1; i < on_time.tones.size(); ++i) {
    queued += on_time.tones[i].start == on_time.tones[i - 1].start + on_time.tones[i - 1].length &&
              on_time.tones[i].frequency_hz == 800;
  }
  EXPECT_GT(queued, 20u) << "the game must have beeps that wait for the one before";
  Offsets tones;
  for (std::size_t i = 0; i < on_time.tones.size(); ++i) {
    EXPECT_EQ(late.tones[i].frequency_hz, on_time.tones[i].frequency_hz) << "tone " << i;
    EXPECT_EQ(late.tones[i].length, on_time.tones[i].length) << "tone " << i;
    tones.add(late.tones[i].start - on_time.tones[i].start);
  }
  EXPECT_GE(tones.least, 0ns);
  EXPECT_LE(tones.most, most_late) << "a tone is no later than one wait's lateness";

  ASSERT_EQ(late.reads.size(), on_time.reads.size());
  Offsets reads;
  for (std::size_t i = 0; i < on_time.reads.size(); ++i) reads.add(late.reads[i] - on_time.reads[i]);
  EXPECT_GE(reads.least, 0ns);
  EXPECT_LE(reads.most, most_late) << "a step is no later than one wait's lateness";
}

INSTANTIATE_TEST_SUITE_P(Replays, LateWaking,
                         ::testing::Values(LateCase{"wall_until_out.replay", &kWindowLateness},
                                           LateCase{"multi_level_start_over.replay", &kWindowLateness},
                                           LateCase{"multi_level_start_over.replay", &kPageLateness}),
                         [](const auto& info) {
                           std::string name = info.param.replay;
                           name = name.substr(0, name.find('.'));
                           return name + (info.param.lateness == &kPageLateness ? "_page" : "_window");
                         });

TEST(LateWaking, AStallMovesTheRestOfTheGameOnceAndIsNotRacedAfter) {
  const Timeline on_time = play("wall_until_out.replay", kWakesOnTime);
  const std::size_t middle = on_time.waits / 2;
  const Duration stall = 700ms;
  const Timeline late = play("wall_until_out.replay", kWindowLateness, middle, stall);
  const Duration most_late = *std::max_element(kWindowLateness.begin(), kWindowLateness.end());
  ASSERT_EQ(late.tones.size(), on_time.tones.size());
  Offsets before;
  Offsets after;
  for (std::size_t i = 0; i < on_time.tones.size(); ++i) {
    const Duration offset = late.tones[i].start - on_time.tones[i].start;
    (late.tones[i].start < late.stall_ended ? before : after).add(offset);
  }
  EXPECT_GE(before.least, 0ns);
  EXPECT_LE(before.most, most_late);
  ASSERT_NE(after.most, Duration::min()) << "the stall must come before the game's last tones";
  // The beep that sounded through the stall is not waited for again: the
  // game comes out of it up to one beep's length less behind.
  const Duration beep = speaker_timing::ticks_to_duration(speaker_timing::kBeepTicks);
  EXPECT_GE(after.least, stall - beep);
  EXPECT_LE(after.most, stall + most_late);
  EXPECT_LE(after.most - after.least, most_late) << "the game keeps the place the stall left it in, racing nowhere";
}

}  // namespace
}  // namespace tp
