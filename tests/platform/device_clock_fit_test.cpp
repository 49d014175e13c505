#include "platform/sound/device_clock_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace tp {
namespace {

using namespace std::chrono_literals;

constexpr int kRate = 48'000;
constexpr int kBuffer = 1'024;

// How far off its moment a callback comes, the same for every run of the
// test: as a sound server asks, early by up to `spread`, and one in
// `late_one_in` late by up to `spread` as a busy machine wakes it.
class Jitter {
 public:
  Jitter(Duration spread, int late_one_in) : spread_(spread), late_one_in_(late_one_in) {}
  Duration next() {
    const double off = late_one_in_ > 0 && ++count_ % late_one_in_ == 0 ? unit() : -unit();
    return std::chrono::duration_cast<Duration>(off * std::chrono::duration<double>(spread_));
  }

 private:
  // 0 to 1.
  double unit() {
    state_ = state_ * 6'364'136'223'846'793'005ULL + 1'442'695'040'888'963'407ULL;
    return static_cast<double>(state_ >> 11) / static_cast<double>(1ULL << 53);
  }

  Duration spread_;
  int late_one_in_;
  int count_ = 0;
  std::uint64_t state_ = 12'345;
};

// A device whose samples go by at `speed` times its rate. Its callbacks come
// as it needs buffers, each a little off its moment; it may stand still for
// a while, after which it takes on from where it stood.
struct Device {
  double speed = 1.0;
  Duration jitter{2ms};
  // Buffers taken at once when it starts.
  int first_fill = 1;
  // Stands still from this time for this long.
  TimePoint stall_at = kNever;
  Duration stall{};
  // One callback in this many comes late; 0: none.
  int late_one_in = 20;
  // From this time its callbacks keep close to their moments, as a sound
  // server's do once it has settled.
  TimePoint settles_at = kNever;

  // The sample it takes at `at`, by the truth of its clock.
  double truth(TimePoint at) const {
    const TimePoint running = at < stall_at ? at : std::max(stall_at, at - stall);
    return to_seconds(running) * kRate * speed + (first_fill - 1) * kBuffer;
  }

  // Its callbacks, up to `until`, into `fit`.
  void run(DeviceClockFit& fit, TimePoint until) const {
    Jitter late(jitter, late_one_in);
    Jitter settled(100us, late_one_in);
    for (int i = 0; i < first_fill; ++i) fit.observe(0ns, std::int64_t{i} * kBuffer);
    for (std::int64_t buffer = first_fill;; ++buffer) {
      const std::int64_t sample = buffer * kBuffer;
      double seconds = static_cast<double>(sample - (first_fill - 1) * kBuffer) / (kRate * speed);
      TimePoint at = std::chrono::duration_cast<Duration>(std::chrono::duration<double>(seconds));
      if (at >= stall_at) at += stall;
      at += at < settles_at ? late.next() : settled.next();
      if (at > until) return;
      fit.observe(at, sample);
    }
  }
};

struct FitCase {
  std::string name;
  Device device;
  TimePoint read_at;
  Duration within;
  // How far the rate it gives may be off, in parts per million; none: not asked.
  double rate_within_ppm;
};

class Fits : public ::testing::TestWithParam<FitCase> {};

TEST_P(Fits, SayWhereTheDeviceStandsByItsOwnClock) {
  const FitCase& c = GetParam();
  DeviceClockFit fit(kRate);
  c.device.run(fit, c.read_at);
  const std::optional<DeviceReading> reading = fit.reading_at(c.read_at);
  ASSERT_TRUE(reading);
  const double truth = c.device.truth(c.read_at);
  EXPECT_LE(std::abs(static_cast<double>(reading->sample) - truth), to_seconds(c.within) * kRate)
      << "off by " << (static_cast<double>(reading->sample) - truth) / kRate * 1000 << " ms";
  if (c.rate_within_ppm > 0) {
    EXPECT_LE(std::abs(reading->rate / (kRate * c.device.speed) - 1) * 1e6, c.rate_within_ppm)
        << "rate " << reading->rate;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Devices, Fits,
    ::testing::Values(
        // A quarter of a second in: the device's rate is not known yet, its place is.
        FitCase{"just_started", Device{1.0}, 250ms, 1ms, 0},
        FitCase{"just_started_and_fast", Device{1 + 600e-6}, 250ms, 1ms, 0},
        FitCase{"on_time", Device{1.0}, 60s, 500us, 30},
        FitCase{"fast_as_a_null_sink", Device{1 + 600e-6}, 60s, 500us, 30},
        FitCase{"slow", Device{1 - 240e-6}, 300s, 500us, 30},
        FitCase{"late_by_a_lot_at_times", Device{1 + 240e-6, 6ms}, 100s, 1ms, 30},
        FitCase{"two_percent_slow", Device{0.98}, 30s, 500us, 30},
        // A sound server asking for each buffer up to a block of its own ahead
        // (some 5 ms), as it does for many seconds after it starts.
        FitCase{"asked_ahead", Device{1 + 240e-6, 5'333us}, 2s, 1ms, 0},
        FitCase{"asked_ahead_for_long", Device{1 + 240e-6, 5'333us}, 60s, 1ms, 30},
        // Then settled: where it stands follows within a second, not the half
        // minute the line remembers (the line's rate, which took in the
        // change, moves it by up to 1.3 ms in the half minute after).
        FitCase{"settled_after_asking_ahead", Device{1 + 240e-6, 5'333us, 1, kNever, {}, 20, 15s}, 16s, 1ms, 0},
        FitCase{"long_settled_after_asking_ahead", Device{1 + 240e-6, 5'333us, 1, kNever, {}, 20, 15s}, 25s, 1'500us,
                0},
        // Its buffers filled all at once at the start, then taken as it plays.
        FitCase{"filled_at_the_start", Device{1.0, 2ms, 8}, 1s, 1ms, 0},
        // Standing still two seconds after its first buffer, as a sound server
        // that takes its time to start: then taken on from there.
        FitCase{"slow_to_start", Device{1.0, 2ms, 1, 10ms, 2s}, 2'500ms, 1ms, 0},
        FitCase{"stalled_in_a_long_game", Device{1 + 240e-6, 2ms, 1, 200s, 700ms}, 201'200ms, 1ms, 0},
        FitCase{"long_after_a_stall", Device{1 + 240e-6, 2ms, 1, 200s, 700ms}, 230s, 500us, 30}),
    [](const auto& info) { return info.param.name; });

struct RunningCase {
  std::string name;
  Device device;
  TimePoint asked_at;
  bool running;
};

class Running : public ::testing::TestWithParam<RunningCase> {};

TEST_P(Running, OnceItsCallbacksKeepToItsRate) {
  const RunningCase& c = GetParam();
  DeviceClockFit fit(kRate);
  c.device.run(fit, c.asked_at);
  EXPECT_EQ(fit.running(), c.running);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, Running,
    ::testing::Values(
        RunningCase{"after_its_first_buffers", Device{1.0}, 100ms, false},
        RunningCase{"a_moment_later", Device{1.0}, 300ms, true},
        RunningCase{"two_percent_slow", Device{0.98}, 1s, true},
        RunningCase{"late_by_a_lot_at_times", Device{1 + 240e-6, 6ms}, 1s, true},
        // Its buffers filled all at once, then taken as it plays.
        RunningCase{"filled_at_the_start", Device{1.0, 2ms, 40}, 300ms, true},
        RunningCase{"filled_and_not_yet_taken_on", Device{1.0, 2ms, 40}, 100ms, false},
        RunningCase{"taking_half_its_rate", Device{0.5}, 2s, false},
        // A sound server slow to start: one buffer, then nothing for two seconds.
        RunningCase{"standing_still_after_one_buffer", Device{1.0, 2ms, 1, 10ms, 2s}, 1s, false},
        RunningCase{"just_got_going", Device{1.0, 2ms, 1, 10ms, 2s}, 2'100ms, false},
        RunningCase{"going", Device{1.0, 2ms, 1, 10ms, 2s}, 2'400ms, true}),
    [](const auto& info) { return info.param.name; });

TEST(DeviceClockFit, SaysNothingBeforeTheFirstCallback) {
  DeviceClockFit fit(kRate);
  EXPECT_FALSE(fit.reading_at(1s));
  EXPECT_FALSE(fit.running());
  fit.observe(1s, 0);
  const std::optional<DeviceReading> reading = fit.reading_at(1'500ms);
  ASSERT_TRUE(reading);
  EXPECT_EQ(reading->sample, kRate / 2);
  EXPECT_EQ(reading->rate, kRate) << "the rate it was opened with, until it shows its own";
}

}  // namespace
}  // namespace tp
