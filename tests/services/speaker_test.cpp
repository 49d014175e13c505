#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "services/keyboard.h"
#include "tests/support/machine.h"

namespace tp {
namespace {

using namespace std::chrono_literals;
namespace st = speaker_timing;

const Duration kTick = st::units_to_duration(32);

TEST(SpeakerTiming, AClockTickIs65536TimerPeriods) {
  EXPECT_EQ(kTick.count(), 54'925'493);  // 65536 / 1193180 s, to the nanosecond
}

struct UnitsCase {
  double ticks;
  int units;
};

TEST(SpeakerTiming, DurationsCountInThirtySecondsOfATick) {
  const UnitsCase cases[] = {{0.5, 16}, {1, 32}, {4, 128}, {1.0 / 64, 1}, {1.0 / 128, 0},
                             {3.0 / 64, 2}, {0, 0}, {-2, 0}, {2048, 65535}, {1e9, 65535}};
  for (const UnitsCase& c : cases) EXPECT_EQ(st::duration_units(c.ticks), c.units) << c.ticks;
}

TEST(SpeakerTiming, TheTimerDividesItsClockByAWholeNumber) {
  EXPECT_EQ(st::timer_divisor(800), 1491u);  // sounds at 800.25 Hz
  EXPECT_EQ(st::timer_divisor(90), 13257u);
  EXPECT_EQ(st::timer_divisor(2500), 477u);
  EXPECT_EQ(st::timer_divisor(10), 65535u);
}

TEST(Speaker, ToneWaitsForTheOneBeforeAndFollowsWithoutAGap) {
  testing::Machine m;
  m.services.speaker.play_tone(440, 1);
  EXPECT_EQ(m.platform.now(), TimePoint{0});  // the first returns at once
  m.services.speaker.play_tone(660, 1);
  EXPECT_EQ(m.platform.now(), kTick);  // the second returns when the first ends
  const auto& tones = m.platform.tones();
  ASSERT_EQ(tones.size(), 2u);
  EXPECT_EQ(tones[0].start, TimePoint{0});
  EXPECT_EQ(tones[0].length, kTick);
  EXPECT_EQ(tones[1].start, kTick);
  EXPECT_EQ(tones[1].length, kTick);
  EXPECT_EQ(tones[1].divisor, 1193180u / 660);
  EXPECT_EQ(m.services.speaker.sounding_until(), 2 * kTick);
}

TEST(Speaker, ATuneTakesTheSumOfItsTones) {
  testing::Machine m;
  for (int i = 0; i < 10; ++i) m.services.speaker.play_tone(1000 + i, 0.5);
  const Duration half_tick = st::units_to_duration(16);
  EXPECT_EQ(m.services.speaker.sounding_until(), 10 * half_tick);
  EXPECT_EQ(m.platform.now(), 9 * half_tick);  // the program runs on during the last tone
}

TEST(Speaker, ZeroLengthToneSilencesAtOnceWithoutWaiting) {
  testing::Machine m;
  m.services.speaker.play_tone(440, 4);
  m.services.clock.sleep_until(TimePoint{10ms});
  m.services.speaker.play_tone(440, 0);
  EXPECT_EQ(m.platform.now(), TimePoint{10ms});
  EXPECT_EQ(m.platform.tones()[0].length, 10ms);
  m.services.speaker.play_tone(500, 1);
  EXPECT_EQ(m.platform.tones()[1].start, TimePoint{10ms});
}

TEST(Speaker, BeepIs800HzForFourTicks) {
  testing::Machine m;
  m.services.speaker.beep();
  m.services.speaker.beep();
  const auto& tones = m.platform.tones();
  ASSERT_EQ(tones.size(), 2u);
  EXPECT_EQ(tones[0].frequency_hz, 800);
  EXPECT_EQ(tones[0].length, st::units_to_duration(128));
  EXPECT_EQ(m.platform.now(), st::units_to_duration(128));
}

// The headless machine, noting when it was given each tone and each silence.
class NotingPlatform : public HeadlessPlatform {
 public:
  struct Call {
    TimePoint now;
    std::optional<Tone> tone;        // a tone given
    std::optional<TimePoint> cut_at;  // or a silence
  };
  void start_tone(const Tone& tone) override {
    calls.push_back(Call{now(), tone, std::nullopt});
    HeadlessPlatform::start_tone(tone);
  }
  void silence(TimePoint at) override {
    calls.push_back(Call{now(), std::nullopt, at});
    HeadlessPlatform::silence(at);
  }
  std::vector<Call> calls;
};

TEST(Speaker, TheMachineLearnsTheNextToneBeforeTheWaitWithTheOldOnesEndAsItsStart) {
  NotingPlatform platform;
  Services services(platform);
  services.speaker.beep();
  services.speaker.play_tone(523, 0.5);
  ASSERT_EQ(platform.calls.size(), 2u);
  EXPECT_EQ(platform.calls[1].now, TimePoint{0}) << "given while the beep still sounds";
  ASSERT_TRUE(platform.calls[1].tone);
  EXPECT_EQ(platform.calls[1].tone->start, st::units_to_duration(128));
  EXPECT_EQ(platform.now(), st::units_to_duration(128)) << "and the speaker still waits for the beep";
}

// The game reads no key while the speaker waits: a Ctrl-Break typed then
// waits in the type-ahead, and both tones sound until the game reads it.
TEST(Speaker, ACtrlBreakTypedDuringTheWaitCutsNothingUntilTheGameReadsIt) {
  NotingPlatform platform;
  Services services(platform);
  services.speaker.play_tone(440, 1);
  platform.press_at(TimePoint{30ms}, std::string(1, kBreakCode));
  services.speaker.play_tone(660, 1);

  // What the machine was told: the queued tone, and no silence inside the wait.
  ASSERT_EQ(platform.calls.size(), 2u);
  ASSERT_TRUE(platform.calls[1].tone);
  EXPECT_EQ(platform.calls[1].tone->start, kTick);
  EXPECT_EQ(platform.now(), kTick);

  services.clock.sleep_until(kTick + 10ms);
  EXPECT_EQ(services.keyboard.read_key(), "\x03");
  ASSERT_EQ(platform.calls.size(), 3u);
  EXPECT_EQ(platform.calls[2].cut_at, kTick + 10ms);

  // What sounded: the first tone whole, the second up to the read.
  const auto& tones = platform.tones();
  ASSERT_EQ(tones.size(), 2u);
  EXPECT_EQ(tones[0].length, kTick);
  EXPECT_EQ(tones[1].frequency_hz, 660);
  EXPECT_EQ(tones[1].start, kTick);
  EXPECT_EQ(tones[1].length, 10ms);
  EXPECT_EQ(services.speaker.sounding_until(), kTick + 10ms);
}

// The headless machine that silences the speaker at one game time inside a
// wait, as the end of the program may.
class SilencingPlatform : public NotingPlatform {
 public:
  void silence_speaker_at(TimePoint when, Speaker& speaker) {
    when_ = when;
    speaker_ = &speaker;
  }
  void wait_until(TimePoint deadline) override {
    if (speaker_ && when_ <= deadline) {
      NotingPlatform::wait_until(when_);
      std::exchange(speaker_, nullptr)->silence();
    }
    NotingPlatform::wait_until(deadline);
  }

 private:
  TimePoint when_{};
  Speaker* speaker_ = nullptr;
};

TEST(Speaker, ASilenceDuringTheWaitCutsTheSoundingAndTheQueuedToneAndTheToneThenStartsNow) {
  SilencingPlatform platform;
  Services services(platform);
  services.speaker.play_tone(440, 1);
  platform.silence_speaker_at(TimePoint{30ms}, services.speaker);
  services.speaker.play_tone(660, 1);

  // What the machine was told: the queued tone, the silence inside the
  // wait, and the tone again once the wait is over.
  ASSERT_EQ(platform.calls.size(), 4u);
  ASSERT_TRUE(platform.calls[1].tone && platform.calls[3].tone) << "a silence where a tone was given";
  EXPECT_EQ(platform.calls[1].tone->start, kTick);
  EXPECT_EQ(platform.calls[2].cut_at, TimePoint{30ms});
  EXPECT_EQ(platform.calls[3].now, kTick);
  EXPECT_EQ(platform.calls[3].tone->start, kTick);

  // What sounded: the first tone up to the silence, the second after the wait.
  const auto& tones = platform.tones();
  ASSERT_EQ(tones.size(), 2u);
  EXPECT_EQ(tones[0].length, 30ms);
  EXPECT_EQ(tones[1].frequency_hz, 660);
  EXPECT_EQ(tones[1].start, kTick);
  EXPECT_EQ(tones[1].length, kTick);
  EXPECT_EQ(services.speaker.sounding_until(), 2 * kTick);
}

}  // namespace
}  // namespace tp
