#include "platform/sound/sound_scheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/sound/device_clock_fit.h"
#include "services/speaker.h"

namespace tp {
namespace {

using namespace std::chrono_literals;

constexpr int kRate = 48'000;
// A gap in the sound longer than this is a hole a player hears: 0.5 ms.
constexpr std::int64_t kLongestGap = kRate / 2'000;

// How long the speaker filter rings on after a tone is cut: under 20 ms.
constexpr std::int64_t kTail = kRate / 50;

const Duration kBeep = speaker_timing::ticks_to_duration(4);
const Duration kTuneTone = speaker_timing::ticks_to_duration(0.5);

Tone tone_of(int frequency_hz, TimePoint start, Duration length) {
  return Tone{frequency_hz, speaker_timing::timer_divisor(frequency_hz), start, length};
}

// Tones one after another from `start`, each following the one before.
std::vector<Tone> train(TimePoint start, const std::vector<std::pair<int, Duration>>& tones) {
  std::vector<Tone> out;
  for (const auto& [hz, length] : tones) {
    out.push_back(tone_of(hz, start, length));
    start += length;
  }
  return out;
}

// Six beeps, then a tune of short tones, as a quit after six wall hits.
std::vector<Tone> beeps_then_tune(TimePoint start) {
  std::vector<std::pair<int, Duration>> tones(6, {800, kBeep});
  for (int i = 0; i < 40; ++i) tones.emplace_back(i % 2 ? 390 - 5 * i : 410 - 5 * i, kTuneTone);
  return train(start, tones);
}

// A sound device that renders ahead of what it plays: while it plays one
// buffer it has the next one already. Its samples may go by faster or
// slower than the game's clock says.
class FakeDevice {
 public:
  FakeDevice(SoundScheduler& scheduler, int buffer_samples, double speed)
      : scheduler_(scheduler), buffer_(buffer_samples), speed_(speed) {}

  // Plays on to game time `t`, rendering every buffer needed by then.
  void run_until(TimePoint t) {
    const std::int64_t wanted = (played(t) / buffer_ + 2) * buffer_;
    while (static_cast<std::int64_t>(output_.size()) < wanted) {
      std::vector<std::int16_t> buffer(static_cast<std::size_t>(buffer_));
      scheduler_.render(buffer);
      output_.insert(output_.end(), buffer.begin(), buffer.end());
    }
  }
  const std::vector<std::int16_t>& output() const { return output_; }
  // Where it stands at game time `t` by its own clock.
  DeviceReading reading(TimePoint t) const { return {played(t), kRate * speed_}; }

 private:
  std::int64_t played(TimePoint t) const { return static_cast<std::int64_t>(to_seconds(t) * kRate * speed_); }

  SoundScheduler& scheduler_;
  std::int64_t buffer_;
  double speed_;
  std::vector<std::int16_t> output_;
};

SoundScheduler::Settings device_settings(int buffer_samples, int lead_buffers) {
  SoundScheduler::Settings settings;
  settings.sample_rate = kRate;
  settings.lead_samples = std::int64_t{lead_buffers} * buffer_samples;
  return settings;
}

// The tones as the game's timeline has them: what the headless WAV holds.
std::vector<std::int16_t> reference(const std::vector<Tone>& tones, std::size_t length) {
  SoundScheduler::Settings settings;
  settings.sample_rate = kRate;
  SoundScheduler scheduler(settings, TimePoint{0});
  for (const Tone& tone : tones) scheduler.start_tone(tone, tone.start);
  std::vector<std::int16_t> out(length);
  scheduler.render(out);
  return out;
}

struct Sound {
  std::int64_t first = -1;
  std::int64_t last = -1;
  std::int64_t longest_gap = 0;
};

// Where the sound starts and ends, and its longest silence in between.
Sound sound_of(const std::vector<std::int16_t>& samples) {
  Sound sound;
  std::int64_t gap = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (samples[i] == 0) {
      ++gap;
      continue;
    }
    if (sound.first < 0) sound.first = static_cast<std::int64_t>(i);
    if (sound.first != static_cast<std::int64_t>(i)) sound.longest_gap = std::max(sound.longest_gap, gap);
    sound.last = static_cast<std::int64_t>(i);
    gap = 0;
  }
  return sound;
}

// When the game hands a tone to the machine.
enum class HandOver {
  before_the_wait,  // as soon as it is asked for, while the one before sounds
  at_its_start,     // only when the one before has ended
};

struct TrainCase {
  std::string name;
  int buffer_samples;
  int lead_buffers;
  double device_speed;
  HandOver hand_over;
  bool hole_expected;
};

class ToneTrains : public ::testing::TestWithParam<TrainCase> {};

TEST_P(ToneTrains, FollowEachOtherOnTheDeviceAsOnTheTimeline) {
  const TrainCase& c = GetParam();
  const std::vector<Tone> tones = beeps_then_tune(1s);
  SoundScheduler scheduler(device_settings(c.buffer_samples, c.lead_buffers), TimePoint{0});
  FakeDevice device(scheduler, c.buffer_samples, c.device_speed);
  for (std::size_t i = 0; i < tones.size(); ++i) {
    const TimePoint now = c.hand_over == HandOver::before_the_wait && i > 0 ? tones[i - 1].start : tones[i].start;
    device.run_until(now);
    scheduler.start_tone(tones[i], now);
  }
  device.run_until(tones.back().start + 1s);

  const Sound heard = sound_of(device.output());
  const std::vector<std::int16_t> wanted = reference(tones, device.output().size());
  const Sound expected = sound_of(wanted);
  ASSERT_GE(heard.first, 0);
  if (c.hole_expected) {
    EXPECT_GT(heard.longest_gap, kLongestGap) << "the test must see the hole";
    return;
  }
  EXPECT_LE(heard.longest_gap, kLongestGap);
  // The device's samples are the timeline's, a fixed number of samples on.
  const std::int64_t shift = heard.first - expected.first;
  std::int64_t differing = 0;
  for (std::int64_t i = expected.first; i <= expected.last; ++i) {
    differing += device.output()[static_cast<std::size_t>(i + shift)] != wanted[static_cast<std::size_t>(i)];
  }
  EXPECT_EQ(heard.last - heard.first, expected.last - expected.first) << "the whole sound keeps its length";
  EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, ToneTrains,
    ::testing::Values(
        TrainCase{"a_buffer_ahead", 1024, 2, 1.0, HandOver::before_the_wait, false},
        TrainCase{"a_sound_server_s_big_buffer", 4096, 2, 1.0, HandOver::before_the_wait, false},
        TrainCase{"a_device_a_little_fast", 1024, 2, 1.001, HandOver::before_the_wait, false},
        TrainCase{"a_device_two_percent_slow", 1024, 2, 0.98, HandOver::before_the_wait, false},
        TrainCase{"handed_over_late_with_no_lead", 1024, 0, 1.0, HandOver::at_its_start, true},
        TrainCase{"handed_over_before_the_wait_with_no_lead", 1024, 0, 1.0, HandOver::before_the_wait, false}),
    [](const auto& info) { return info.param.name; });

TEST(SoundScheduler, TiesTheClocksAgainByTheDevicesOwnOnlyAfterARealSilence) {
  // The device's clock runs 2% slow: over a long train the game's clock
  // gets ahead of it, and only the silence after it may tie them again.
  const int buffer = 1024;
  SoundScheduler scheduler(device_settings(buffer, 2), TimePoint{0});
  FakeDevice device(scheduler, buffer, 0.98);
  std::vector<std::pair<int, Duration>> beeps(40, {800, kBeep});
  const std::vector<Tone> tones = train(100ms, beeps);
  for (std::size_t i = 0; i < tones.size(); ++i) {
    const TimePoint now = i > 0 ? tones[i - 1].start : tones[i].start;
    device.run_until(now);
    const SampleClock before = scheduler.clock();
    scheduler.start_tone(tones[i], now, device.reading(now));
    if (i == 0) continue;
    EXPECT_EQ(scheduler.clock().tie_sample, before.tie_sample) << "tone " << i << " follows on: no new tie";
    EXPECT_EQ(scheduler.clock().tie_time, before.tie_time) << "tone " << i;
  }
  const TimePoint after = tones.back().start + tones.back().length + 1s;
  device.run_until(after);
  scheduler.start_tone(tone_of(523, after, kBeep), after, device.reading(after));
  EXPECT_EQ(scheduler.clock().tie_time, after);
  EXPECT_EQ(scheduler.clock().sample_at(after), device.reading(after).sample + 2 * buffer)
      << "the next sound starts the lead after where the device stands";
  EXPECT_EQ(scheduler.clock().sample_at(after + 10s) - scheduler.clock().sample_at(after), 470'400)
      << "and runs on at the device's own rate";
}

// The page's sound and the headless WAV have no device clock to read.
TEST(SoundScheduler, KeepsTheClocksAsFirstTiedWithoutAReadingOfTheDevice) {
  const int buffer = 1024;
  SoundScheduler scheduler(device_settings(buffer, 2), TimePoint{0});
  FakeDevice device(scheduler, buffer, 0.98);
  const SampleClock first = scheduler.clock();
  for (const TimePoint at : {TimePoint{100ms}, TimePoint{1'000ms}, TimePoint{5'123ms}}) {
    device.run_until(at);
    scheduler.start_tone(tone_of(800, at, kBeep), at);
    EXPECT_EQ(scheduler.clock().tie_time, first.tie_time);
    EXPECT_EQ(scheduler.clock().tie_sample, first.tie_sample);
  }
}

TEST(SoundScheduler, AResumeTiesTheClocksByTheDevicesOwnWhenItCanBeRead) {
  const int buffer = 512;
  SoundScheduler scheduler(device_settings(buffer, 2), TimePoint{0});
  FakeDevice device(scheduler, buffer, 1.001);
  scheduler.start_tone(tone_of(800, 0ns, kBeep), 0ns);
  device.run_until(100ms);
  scheduler.pause(100ms);
  device.run_until(3'100ms);
  scheduler.resume(100ms, device.reading(3'100ms));
  EXPECT_EQ(scheduler.clock().sample_at(100ms), device.reading(3'100ms).sample + 2 * buffer);
}

TEST(SoundScheduler, SilenceCutsTheSoundingToneAndDropsTheQueuedOne) {
  const int buffer = 256;
  SoundScheduler scheduler(device_settings(buffer, 2), TimePoint{0});
  FakeDevice device(scheduler, buffer, 1.0);
  scheduler.start_tone(tone_of(800, 0ns, kBeep), 0ns);
  scheduler.start_tone(tone_of(900, kBeep, kBeep), 0ns);
  device.run_until(50ms);
  scheduler.silence(50ms);
  device.run_until(2 * kBeep + 100ms);
  const Sound heard = sound_of(device.output());
  const std::int64_t cut = scheduler.clock().sample_at(50ms);
  EXPECT_EQ(heard.first, scheduler.clock().sample_at(0ns));
  EXPECT_GE(heard.last, cut - 1);
  EXPECT_LT(heard.last, cut + kTail);
}

// The game's sound stands still with its time: what a pause in the middle
// of a tone holds back sounds when the game goes on, and the queued tone
// after it at its own game time.
TEST(SoundScheduler, APauseKeepsTheRestOfTheSoundingToneAndTheQueuedOneForWhenTheGameGoesOn) {
  const int buffer = 512;
  SoundScheduler scheduler(device_settings(buffer, 2), TimePoint{0});
  FakeDevice device(scheduler, buffer, 1.0);
  scheduler.start_tone(tone_of(800, 0ns, kBeep), 0ns);
  scheduler.start_tone(tone_of(600, kBeep, kBeep), 0ns);
  const std::int64_t first_start = scheduler.clock().sample_at(0ns);
  const TimePoint paused_at = 100ms;
  device.run_until(paused_at);
  scheduler.pause(paused_at);
  const std::int64_t cut = scheduler.clock().sample_at(paused_at);
  // The game's clock stands still at 100 ms for three seconds of the device.
  device.run_until(3'100ms);
  const std::int64_t rendered_at_resume = scheduler.samples_rendered();
  scheduler.resume(paused_at);
  EXPECT_EQ(scheduler.clock().sample_at(paused_at), rendered_at_resume + 2 * buffer);
  const std::int64_t rest_start = scheduler.clock().sample_at(paused_at);
  const std::int64_t queued_end = scheduler.clock().sample_at(2 * kBeep);
  device.run_until(3'100ms + 2 * kBeep);

  const std::vector<std::int16_t>& out = device.output();
  const auto resume_at = out.begin() + rendered_at_resume;
  const Sound before_resume = sound_of(std::vector<std::int16_t>(out.begin(), resume_at));
  EXPECT_EQ(before_resume.first, first_start);
  EXPECT_GE(before_resume.last, cut - 1);
  EXPECT_LT(before_resume.last, cut + kTail) << "nothing sounds while the game stands still";
  const Sound after_resume = sound_of(std::vector<std::int16_t>(resume_at, out.end()));
  EXPECT_EQ(after_resume.first + rendered_at_resume, rest_start) << "the rest of the paused tone sounds first";
  EXPECT_LE(after_resume.longest_gap, kLongestGap) << "and the queued tone follows it";
  EXPECT_GE(after_resume.last + rendered_at_resume, queued_end - 1);
  EXPECT_LT(after_resume.last + rendered_at_resume, queued_end + kTail);
}

// A pause between two tones that follow each other, and two pauses in one
// tone: every piece of sound the timeline has comes, none twice.
TEST(SoundScheduler, PausesAtAToneBoundaryAndTwiceInOneToneLoseNothing) {
  const int buffer = 256;
  const std::vector<Tone> tones = train(0ns, {{800, kBeep}, {600, kBeep}});
  const std::vector<TimePoint> pauses = {kBeep, kBeep + 30ms, kBeep + 31ms};
  SoundScheduler scheduler(device_settings(buffer, 2), TimePoint{0});
  FakeDevice device(scheduler, buffer, 1.0);
  for (const Tone& tone : tones) scheduler.start_tone(tone, 0ns);
  // Each pause lasts half a second of the device.
  Duration paused_for{0};
  for (const TimePoint at : pauses) {
    device.run_until(at + paused_for);
    scheduler.pause(at);
    paused_for += 500ms;
    device.run_until(at + paused_for);
    scheduler.resume(at);
  }
  device.run_until(2 * kBeep + paused_for + 100ms);
  std::int64_t sounding = 0;
  for (const std::int16_t sample : device.output()) sounding += sample != 0;
  const std::vector<std::int16_t> whole = reference(tones, device.output().size());
  std::int64_t sounding_whole = 0;
  for (const std::int16_t sample : whole) sounding_whole += sample != 0;
  // Each part rings on in the speaker filter a little after its cut.
  EXPECT_GE(sounding, sounding_whole - kLongestGap);
  EXPECT_LE(sounding, sounding_whole + static_cast<std::int64_t>(pauses.size()) * kTail);
}

// A tone the game gives while the clock stands still sounds whole when the
// clock goes on, at its place on the timeline: given at its start, it comes
// the lead after where the device stands; begun a moment before the clock
// stopped (the game woke a little late), that moment sooner.
TEST(SoundScheduler, AToneGivenDuringAPauseSoundsWholeAfterIt) {
  struct Case {
    const char* what;
    Duration begun_before_the_pause;
  };
  const Case cases[] = {{"given at its start", 0ms}, {"begun before the pause", 1ms}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int buffer = 512;
    SoundScheduler scheduler(device_settings(buffer, 2), TimePoint{0});
    FakeDevice device(scheduler, buffer, 1.0);
    scheduler.pause(10ms);
    scheduler.start_tone(tone_of(700, 10ms - c.begun_before_the_pause, kTuneTone), 10ms);
    device.run_until(500ms);
    EXPECT_EQ(sound_of(device.output()).first, -1) << "nothing sounds while the clock stands still";
    const std::int64_t rendered = scheduler.samples_rendered();
    scheduler.resume(10ms);
    device.run_until(900ms);
    const Sound sound = sound_of(device.output());
    EXPECT_EQ(sound.first, rendered + 2 * buffer - samples_in(c.begun_before_the_pause, kRate));
    const std::int64_t whole = samples_in(kTuneTone, kRate);
    EXPECT_GE(sound.last, sound.first + whole - 1);
    EXPECT_LT(sound.last, sound.first + whole + kTail);
  }
}

TEST(SoundScheduler, TheVolumeChangesFromTheNextBufferOn) {
  struct Case {
    double opened_at;
    int peak_before;
    double wave_height;
    int peak_after;
  };
  const Case cases[] = {{0.25, 8'192, 0.5, 16'384}, {0.25, 8'192, 0.125, 4'096}, {0.25, 8'192, 0.0, 0},
                        {0.0, 0, 0.25, 8'192}};
  for (const Case& c : cases) {
    SoundScheduler::Settings settings = device_settings(480, 2);
    settings.speaker_filter = false;
    settings.wave_height = c.opened_at;
    SoundScheduler scheduler(settings, TimePoint{0});
    scheduler.start_tone(tone_of(440, 0ns, 1s), 0ns);
    std::vector<std::int16_t> buffer(4'800);
    scheduler.render(buffer);
    EXPECT_EQ(*std::max_element(buffer.begin(), buffer.end()), c.peak_before) << c.opened_at;
    scheduler.set_wave_height(c.wave_height);
    scheduler.render(buffer);
    EXPECT_EQ(*std::max_element(buffer.begin(), buffer.end()), c.peak_after) << c.opened_at << " to " << c.wave_height;
  }
}

// A sound device on its own clock, read as the window reads it: callbacks a
// little early or late, each taking the next buffer, timed on the steady
// clock (here the game's: nothing is paused). It plays each sample at its
// own rate, and keeps where each run of sound began.
class CallbackDevice {
 public:
  // `asked_ahead`: its callbacks come as a sound server asks for them, early
  // by up to 6 ms and now and then late, in place of either way about their
  // moment.
  CallbackDevice(SoundScheduler& scheduler, double speed, bool asked_ahead = false)
      : scheduler_(scheduler), fit_(kRate), speed_(speed), asked_ahead_(asked_ahead) {}

  void run_until(TimePoint t) {
    while (true) {
      const TimePoint at = callback_time(buffers_);
      if (at > t) return;
      fit_.observe(at, scheduler_.samples_rendered());
      std::vector<std::int16_t> buffer(kBuffer);
      scheduler_.render(buffer);
      for (std::size_t i = 0; i < buffer.size(); ++i) {
        if (buffer[i] == 0) {
          ++quiet_;
          continue;
        }
        if (quiet_ > kRate / 10) onsets.push_back(buffers_ * kBuffer + static_cast<std::int64_t>(i));
        quiet_ = 0;
      }
      ++buffers_;
    }
  }
  std::optional<DeviceReading> reading(TimePoint t) const { return fit_.reading_at(t); }
  // When the device plays a sample, on the steady clock, but for its
  // constant latency.
  TimePoint plays(std::int64_t sample) const {
    return std::chrono::duration_cast<Duration>(std::chrono::duration<double>(sample / (kRate * speed_)));
  }

  std::vector<std::int64_t> onsets;

 private:
  static constexpr std::int64_t kBuffer = 1024;
  TimePoint callback_time(std::int64_t buffer) {
    // Up to 3 ms either way, the same in every run of the test; asked ahead,
    // up to 6 ms early and one in 20 up to 3 ms late.
    const std::int64_t spread = (buffer * 7'919) % 6'001;
    const std::int64_t off = !asked_ahead_ ? spread - 3'000 : buffer % 20 == 19 ? spread / 2 : -spread;
    const auto late = std::chrono::microseconds(off);
    return plays(buffer * kBuffer - 2 * kBuffer) + late;
  }

  SoundScheduler& scheduler_;
  DeviceClockFit fit_;
  double speed_;
  bool asked_ahead_;
  std::int64_t buffers_ = 0;
  std::int64_t quiet_ = kRate;
};

// A long game on a device that runs at its own rate: every run of tones,
// beeps or tune, sounds at its game time, from its first tone to its last,
// however far the device's clock has gone from the game's.
TEST(SoundScheduler, KeepsEveryRunOfALongGameInStepWithADeviceOfItsOwnRate) {
  for (const auto& [speed, asked_ahead] : std::vector<std::pair<double, bool>>{
           {1 + 240e-6, false}, {1 + 600e-6, false}, {1 - 240e-6, false}, {1 + 240e-6, true}, {1 - 240e-6, true}}) {
    SoundScheduler scheduler(device_settings(1024, 2), TimePoint{0});
    CallbackDevice device(scheduler, speed, asked_ahead);
    std::vector<Duration> offsets;
    std::vector<std::int64_t> placed;
    for (int run = 0; run < 60; ++run) {
      const TimePoint start = 1s + run * 2'300ms;
      std::vector<std::pair<int, Duration>> tones(4, {800, kBeep});
      if (run % 2) {
        tones.clear();
        for (int i = 0; i < 24; ++i) tones.emplace_back(500 + 10 * i, kTuneTone);
      }
      const std::vector<Tone> run_tones = train(start, tones);
      for (std::size_t i = 0; i < run_tones.size(); ++i) {
        // Each tone is handed over when the one before starts, as the game does.
        const TimePoint now = i > 0 ? run_tones[i - 1].start : run_tones[i].start;
        device.run_until(now);
        scheduler.start_tone(run_tones[i], now, device.reading(now));
        if (i == 0) placed.push_back(scheduler.clock().sample_at(start));
      }
      const TimePoint end = run_tones.back().start + run_tones.back().length;
      offsets.push_back(device.plays(scheduler.clock().sample_at(start)) - start);
      offsets.push_back(device.plays(scheduler.clock().sample_at(end)) - end);
    }
    device.run_until(150s);
    const std::string device_name = std::to_string(speed) + (asked_ahead ? ", asked ahead" : "");
    EXPECT_EQ(device.onsets, placed) << device_name << ": each run sounds where it was placed";
    const auto [least, most] = std::minmax_element(offsets.begin(), offsets.end());
    EXPECT_LE(*most - *least, 2ms) << device_name << ": from " << to_seconds(*least) * 1000 << " to "
                                   << to_seconds(*most) * 1000 << " ms behind its game time";
  }
}

// 2^63 nanoseconds hold 292 years, but samples times 10^9 overflow after 53
// hours at 48 kHz: a sample clock must never make that product.
TEST(SampleClock, StaysExactInALongGame) {
  struct Case {
    std::int64_t hours;
    Duration after;
    std::int64_t samples_after;
  };
  const Case cases[] = {{0, 1s, 48'000}, {54, 1s, 48'000}, {1'000, 27'462'747ns, 1'318}, {24 * 365 * 10, 1h, 172'800'000}};
  for (const Case& c : cases) {
    const TimePoint tie_time = std::chrono::hours(c.hours);
    const std::int64_t tie_sample = c.hours * 3'600 * kRate + 2'048;
    const SampleClock clock{tie_time, tie_sample, kRate};
    EXPECT_EQ(clock.sample_at(tie_time), tie_sample) << c.hours << " h";
    EXPECT_EQ(clock.sample_at(tie_time + c.after), tie_sample + c.samples_after) << c.hours << " h";
    EXPECT_EQ(clock.sample_at(tie_time - c.after), tie_sample - c.samples_after) << c.hours << " h";
  }
}

TEST(SoundScheduler, OpensLateInALongGame) {
  // A sound device opened after 60 hours of play: its sample 0 is then.
  const TimePoint now = std::chrono::hours(60);
  SoundScheduler scheduler(device_settings(1024, 2), now);
  EXPECT_EQ(scheduler.clock().sample_at(now + 1s), 2 * 1024 + kRate);
}

}  // namespace
}  // namespace tp
