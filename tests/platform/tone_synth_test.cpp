#include "platform/sound/tone_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "platform/sound/sample_clock.h"
#include "platform/sound/volume.h"
#include "services/speaker.h"

namespace tp {
namespace {

using namespace std::chrono_literals;

// At this rate a millisecond is exactly 48 samples, so ms() never drops a remainder.
constexpr int kRate = 48'000;

// A stretch of the synth's samples in milliseconds at the usual rate.
constexpr std::int64_t ms(std::int64_t milliseconds) { return milliseconds * kRate / 1'000; }

// A tone of the game's frequency for `length` samples from sample `start`.
struct SampleTone {
  // What the game asks for. The pitch heard differs a little, because the timer divides by a whole
  // number.
  int frequency_hz;
  std::int64_t start;
  std::int64_t length;
};

void schedule(ToneSynth& synth, const SampleTone& tone) {
  synth.schedule_samples(tone.start, tone.length, speaker_timing::timer_divisor(tone.frequency_hz));
}

// The pitch to expect after the divisor was rounded to a whole number; comparing with the asked
// frequency would blame the synth for that rounding.
double speaker_frequency(int frequency_hz) {
  return static_cast<double>(speaker_timing::kTimerHz) / speaker_timing::timer_divisor(frequency_hz);
}

ToneSynth::Settings plain(double volume = 0.25) {
  ToneSynth::Settings settings;
  settings.sample_rate = kRate;
  settings.wave_height = volume;
  settings.speaker_filter = false;
  return settings;
}

std::vector<std::int16_t> render(ToneSynth& synth, std::size_t count) {
  std::vector<std::int16_t> out(count);
  synth.render(out);
  return out;
}

// Uses a fresh synth, so here the index in the result is the synth's sample number.
std::vector<std::int16_t> render_one(ToneSynth::Settings settings, const SampleTone& tone, std::size_t count) {
  ToneSynth synth(settings);
  schedule(synth, tone);
  return render(synth, count);
}

std::int64_t first_nonzero(const std::vector<std::int16_t>& samples) {
  auto it = std::find_if(samples.begin(), samples.end(), [](std::int16_t s) { return s != 0; });
  return it == samples.end() ? -1 : it - samples.begin();
}

std::int64_t last_nonzero(const std::vector<std::int16_t>& samples) {
  auto it = std::find_if(samples.rbegin(), samples.rend(), [](std::int16_t s) { return s != 0; });
  // A reverse iterator's distance to rend is the index plus one: if sample 3 is the last that
  // sounds, the distance is 4 and the result 3. All zeros give -1, as in first_nonzero.
  return it == samples.rend() ? -1 : static_cast<std::int64_t>(samples.rend() - it) - 1;
}

// The strength of one frequency in a stretch of samples, Hann-windowed so a
// strong tone does not leak into its neighbours far away.
double magnitude_at(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t count, double hz) {
  double re = 0, im = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // The window is 0 at the start of the stretch and 1 in its middle, so cutting the wave off at
    // the ends adds no false frequencies.
    const double window = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(count));
    const double angle = 2 * std::numbers::pi * hz * static_cast<double>(i) / kRate;
    re += window * samples[from + i] * std::cos(angle);
    im -= window * samples[from + i] * std::sin(angle);
  }
  // Joining the cosine and sine parts makes the result independent of the phase in which the
  // stretch begins.
  return std::hypot(re, im);
}

// Frequency from the rising zero crossings, placed between samples.
double measured_frequency(const std::vector<std::int16_t>& samples, std::size_t from) {
  double first = -1, last = -1;
  int crossings = 0;
  for (std::size_t i = from + 1; i < samples.size(); ++i) {
    if (samples[i - 1] < 0 && samples[i] >= 0) {
      // A straight line between the two samples gives the crossing: from -300 to 100 it lies 300 /
      // 400 = 0.75 of a sample after the first. The divisor cannot be zero, since the first is
      // negative and the second is not.
      const double at = static_cast<double>(i - 1) + double(-samples[i - 1]) / (samples[i] - samples[i - 1]);
      if (first < 0) first = at;
      last = at;
      ++crossings;
    }
  }
  // Crossings enclose one period fewer than their number, and a single one encloses none, so 0 is
  // returned.
  return crossings < 2 ? 0.0 : (crossings - 1) * kRate / (last - first);
}

class ToneFrequency : public ::testing::TestWithParam<int> {};

TEST_P(ToneFrequency, SoundsAtTheTimersFrequencyThroughTheSpeakerFilter) {
  const int hz = GetParam();
  ToneSynth::Settings settings;
  settings.sample_rate = kRate;
  const auto samples = render_one(settings, SampleTone{hz, 0, 2 * kRate}, 2 * kRate);
  // Measuring starts 100 ms in, past the filter's settling. The tone fills the whole buffer, so no
  // silence at the end disturbs the count.
  EXPECT_NEAR(measured_frequency(samples, kRate / 10), speaker_frequency(hz), speaker_frequency(hz) * 1e-4);
}

INSTANTIATE_TEST_SUITE_P(GameTones, ToneFrequency, ::testing::Values(90, 523, 800, 2500));

// 1,193,180 / 800 is 1,491.475; with the whole divisor 1,491 the timer gives about 800.25 Hz. The
// tolerance of 0.02 is far below that quarter of a hertz, so a synth playing the asked 800 Hz
// would fail.
TEST(ToneSynth, EightHundredHertzSoundsAtTheTimersEightHundredPointTwoFive) {
  ToneSynth::Settings settings;
  settings.sample_rate = kRate;
  const auto samples = render_one(settings, SampleTone{800, 0, 2 * kRate}, 2 * kRate);
  EXPECT_NEAR(measured_frequency(samples, kRate / 10), 800.25, 0.02);
}

// A high tone's harmonics lie far above half the sample rate; sampled
// naively they fold back into the audible band as tones of their own, the
// loudest only about 25 dB below the tone itself.
TEST(ToneSynth, HighTonesLeaveNoAliasesInTheAudibleBand) {
  const int hz = 2500;
  const double f = speaker_frequency(hz);
  ToneSynth::Settings settings;
  settings.sample_rate = kRate;
  const auto samples = render_one(settings, SampleTone{hz, 0, 2 * kRate}, 2 * kRate);
  // One full second from the middle of the tone, clear of its start and its end.
  const std::size_t from = kRate / 2, count = kRate;
  const double fundamental = magnitude_at(samples, from, count, f);
  ASSERT_GT(fundamental, 0);

  double loudest_alias = 0;
  // A square wave has odd harmonics only, so the even numbers are skipped.
  for (int n = 3; n < 400; n += 2) {
    // Folds a harmonic back into the sampled band. For 2,500 Hz the divisor is 477 and f about
    // 2,501.4 Hz, so harmonic 19 at about 47,527 Hz would turn up at 48,000 - 47,527 = 473 Hz.
    double alias = std::fmod(n * f, double(kRate));
    if (alias > kRate / 2) alias = kRate - alias;
    // Harmonics below half the rate are genuine, so they are no aliases.
    if (n * f < kRate / 2 || alias > 12'000 || alias < 40) continue;
    // Far enough from every true harmonic to be told apart.
    const double nearest_harmonic = std::round((alias / f - 1) / 2) * 2 + 1;
    // The nearest harmonic is the nearest odd multiple: an alias at 2.2 f is held against 3 f.
    // Closer than 40 Hz, the real harmonic would be measured in its place.
    if (std::abs(alias - nearest_harmonic * f) < 40) continue;
    loudest_alias = std::max(loudest_alias, magnitude_at(samples, from, count, alias));
  }
  // -42 dB is about 1/126 of the tone's own strength.
  EXPECT_LT(20 * std::log10(loudest_alias / fundamental), -42.0);
}

TEST(ToneSynth, SamplesAreTheExactAverageOfTheSquareWave) {
  // 1,193,180 / 4 Hz is far above the sample rate: about 6.2 cycles per
  // sample, whose average is the leftover part of a cycle.
  ToneSynth synth(plain(1.0));
  // The divisor is given directly, as no tone of the game comes near this frequency.
  synth.schedule_samples(0, ms(10), 4);
  const auto samples = render(synth, 10);
  const double cycles = 298'295.0 / kRate;
  for (std::size_t k = 0; k < samples.size(); ++k) {
    // The area under a wave of +1 then -1 from phase 0: it climbs to 0.5 at half a cycle and
    // returns to 0, so whole cycles cancel and only the fraction counts.
    auto integral = [](double phase) {
      const double within = phase - std::floor(phase);
      return within < 0.5 ? within : 1.0 - within;
    };
    // Sample 0 covers 6.2145 cycles: 0.2145 / 6.2145 is 0.0345, or about 1,131 at full volume.
    const double expected = (integral((k + 1) * cycles) - integral(k * cycles)) / cycles;
    EXPECT_NEAR(samples[k], expected * 32'767, 1.0) << "sample " << k;
  }
}

TEST(ToneSynth, ATonesStartsAtItsSampleAndLastsExactlyItsLength) {
  struct Case {
    int sample_rate;
    double ticks;
    TimePoint origin;
    TimePoint start;
  };
  const Case cases[] = {
      {48'000, 4.0, 0ns, 250ms},
      {48'000, 0.5, 0ns, 1'234'567'891ns},
      {44'100, 1.0, 0ns, 100ms},
      {44'100, 4.0, 1s, 1'500ms},  // the origin is game time 1 s
  };
  for (const Case& c : cases) {
    ToneSynth::Settings settings = plain();
    settings.sample_rate = c.sample_rate;
    const Duration length = speaker_timing::ticks_to_duration(c.ticks);
    // Sample 0 is game time `origin`, as in the headless WAV.
    const SampleClock clock{c.origin, 0, c.sample_rate};
    const std::int64_t start = clock.sample_at(c.start);
    // The length is the distance between two rounded positions and not a rounded length, so tones
    // that follow each other share an edge with no gap or overlap. It may therefore be off by up
    // to one sample, where the start is off by half a sample at most.
    const std::int64_t expected_length = clock.sample_at(c.start + length) - start;
    ToneSynth synth(settings);
    schedule(synth, SampleTone{800, start, expected_length});
    // Two seconds reach past the end of the latest tone, so its end is really seen.
    const auto samples = render(synth, static_cast<std::size_t>(2 * c.sample_rate));

    const double exact_length = to_seconds(length) * c.sample_rate;
    EXPECT_NEAR(static_cast<double>(expected_length), exact_length, 1.0);
    EXPECT_NEAR(static_cast<double>(start), to_seconds(c.start - c.origin) * c.sample_rate, 0.5);
    EXPECT_EQ(first_nonzero(samples), start);
    EXPECT_EQ(samples[static_cast<std::size_t>(start)], std::lround(0.25 * 32'767)) << "the wave starts at the top";
    EXPECT_EQ(last_nonzero(samples), start + expected_length - 1);
  }
}

TEST(ToneSynth, ATonesLengthIsTheSameHoweverTheRenderIsChunked) {
  ToneSynth::Settings settings;
  settings.sample_rate = kRate;
  // The first two tones touch and the third comes after a silence, so both kinds of change are
  // compared.
  const SampleTone tones[] = {{800, ms(10), ms(100)}, {1000, ms(110), ms(50)}, {90, ms(300), ms(80)}};
  ToneSynth whole(settings), chunked(settings);
  for (const SampleTone& tone : tones) {
    schedule(whole, tone);
    schedule(chunked, tone);
  }
  const auto expected = render(whole, 24'000);
  std::vector<std::int16_t> pieces;
  for (std::size_t chunk : {1u, 7u, 512u, 999u, 4096u}) {
    while (pieces.size() + chunk <= 24'000 && pieces.size() < 20'000) {
      const auto part = render(chunked, chunk);
      pieces.insert(pieces.end(), part.begin(), part.end());
    }
  }
  const auto rest = render(chunked, 24'000 - pieces.size());
  pieces.insert(pieces.end(), rest.begin(), rest.end());
  EXPECT_EQ(pieces, expected);
  EXPECT_EQ(chunked.samples_rendered(), 24'000);
}

TEST(ToneSynth, SilenceBeforeBetweenAndAfterTones) {
  ToneSynth::Settings settings;
  settings.sample_rate = kRate;
  ToneSynth synth(settings);
  schedule(synth, {800, ms(100), ms(100)});
  schedule(synth, {800, ms(400), ms(100)});
  const auto samples = render(synth, kRate);
  // The end is exclusive, so a stretch may stop exactly where a tone starts.
  auto all_zero = [&](double from_s, double to_s) {
    return std::all_of(samples.begin() + static_cast<long>(from_s * kRate), samples.begin() + static_cast<long>(to_s * kRate),
                       [](std::int16_t s) { return s == 0; });
  };
  EXPECT_TRUE(all_zero(0.0, 0.1)) << "before the first tone";
  // The speaker's filter rings for a few milliseconds after a tone stops.
  EXPECT_TRUE(all_zero(0.23, 0.4)) << "between the tones";
  EXPECT_TRUE(all_zero(0.53, 1.0)) << "after the last tone";
  EXPECT_FALSE(all_zero(0.1, 0.2));
  EXPECT_FALSE(all_zero(0.4, 0.5));
}

TEST(ToneSynth, TheWaveRunsOnFromOneToneToTheNextOfTheSameFrequency) {
  for (const bool filtered : {false, true}) {
    ToneSynth::Settings settings = plain();
    settings.speaker_filter = filtered;
    const auto one_tone = render_one(settings, {523, ms(10), ms(100)}, 9'600);
    ToneSynth synth(settings);
    // The joint falls inside a cycle: 37 ms at about 523 Hz is 19.35 cycles. A wave restarted
    // there, or a filter reset there, would differ from the single tone.
    schedule(synth, {523, ms(10), ms(37)});
    schedule(synth, {523, ms(47), ms(63)});
    EXPECT_EQ(render(synth, 9'600), one_tone) << (filtered ? "filtered" : "plain");
  }
}

TEST(ToneSynth, TheWaveStartsAfreshAfterASilence) {
  const std::int64_t length = ms(10);
  const auto fresh = render_one(plain(), {700, 0, length}, 480);
  ToneSynth synth(plain());
  // This tone stops after about 4.2 cycles, so a phase carried across the silence would show in
  // the next one.
  schedule(synth, {600, 0, ms(7)});
  schedule(synth, {700, ms(20), length});
  const auto samples = render(synth, 1'440);
  // 960 is the second tone's start, 20 ms at 48 samples each.
  EXPECT_TRUE(std::equal(fresh.begin(), fresh.end(), samples.begin() + 960));
}

TEST(ToneSynth, ATonesWhoseStartIsAlreadyRenderedStartsAtOnceForItsFullLength) {
  ToneSynth synth(plain());
  render(synth, 1'000);
  // The tone would have ended at sample 720, before the 1,000 already rendered, and so would be
  // lost entirely if it kept to its place.
  schedule(synth, {800, 240, 480});  // 5 ms, long past
  const auto samples = render(synth, 2'000);
  EXPECT_EQ(first_nonzero(samples), 0);
  EXPECT_EQ(last_nonzero(samples), 479);
}

TEST(ToneSynth, TonesThatFollowALateToneFollowItWithoutAGap) {
  ToneSynth late(plain());
  render(late, 1'000);
  schedule(late, {800, 240, 480});  // samples 240-719, started at 1,000
  // The delay of the first tone, 1,000 - 240 = 760 samples, has to carry over: this one starts at
  // 720 + 760 = 1,480, just where the first ends. Together they equal one tone of 960 samples.
  schedule(late, {800, 720, 480});  // samples 720-1,199, after the first
  ToneSynth on_time(plain());
  render(on_time, 1'000);
  schedule(on_time, {800, 1'000, 960});
  EXPECT_EQ(render(late, 2'000), render(on_time, 2'000));
}

TEST(ToneSynth, SilenceCutsOffTheSoundingToneAndDropsLaterOnes) {
  ToneSynth synth(plain());
  schedule(synth, {800, 0, ms(100)});
  schedule(synth, {900, ms(100), ms(100)});
  const auto head = render(synth, 1'000);
  synth.silence_from(2'400);  // 50 ms, still to come
  auto samples = render(synth, 10'000);
  // Puts the part rendered before the cut back in front, so that indices are sample numbers again.
  samples.insert(samples.begin(), head.begin(), head.end());
  // The cut position itself is already silent, and the 900 Hz tone queued for sample 4,800 never
  // sounds.
  EXPECT_EQ(last_nonzero(samples), 2'399);

  ToneSynth later(plain());
  schedule(later, {800, 0, ms(100)});
  render(later, 1'000);
  later.silence_from(48);  // already rendered: cuts at once
  EXPECT_EQ(last_nonzero(render(later, 1'000)), -1);
  schedule(later, {800, ms(200), ms(10)});
  const auto after = render(later, 10'000);
  // The synth has rendered 2,000 samples by now, so sample 9,600 is at index 7,600 of this buffer.
  EXPECT_EQ(first_nonzero(after), 9'600 - 2'000) << "a tone after the silence still sounds";
}

TEST(ToneSynth, VolumeScalesTheWave) {
  struct Case {
    double volume;
    int peak;
  };
  for (const Case c : {Case{0.0, 0}, Case{0.25, 8'192}, Case{0.5, 16'384}, Case{1.0, 32'767}}) {
    const auto samples = render_one(plain(c.volume), {440, 0, ms(100)}, 4'800);
    const auto peak = std::max_element(samples.begin(), samples.end());
    EXPECT_EQ(*peak, c.peak) << "volume " << c.volume;
  }
  // Through the speaker filter the edges of a low tone overshoot, but the
  // output never wraps round.
  ToneSynth::Settings loud;
  loud.wave_height = 1.0;
  const auto samples = render_one(loud, {90, 0, ms(500)}, 24'000);
  for (std::size_t i = 1; i < samples.size(); ++i) {
    ASSERT_LT(std::abs(samples[i] - samples[i - 1]), 32'768) << "at sample " << i;
  }
}

TEST(ToneSynth, TheVolumeOfZeroToAHundredGivesHalfOfFullScaleAtMost) {
  struct Case {
    int volume;
    bool mute;
    double wave_height;
  };
  for (const Case c : {Case{0, false, 0.0}, Case{10, false, 0.05}, Case{50, false, 0.25}, Case{100, false, 0.5},
                       Case{100, true, 0.0}, Case{50, true, 0.0}, Case{-20, false, 0.0}, Case{250, false, 0.5}}) {
    EXPECT_DOUBLE_EQ(wave_height_of(c.volume, c.mute), c.wave_height) << c.volume << (c.mute ? " muted" : "");
  }
  EXPECT_EQ(kDefaultWaveHeight, 0.25) << "the headless WAV sounds at the default";
  EXPECT_EQ(ToneSynth::Settings{}.wave_height, kDefaultWaveHeight);

  // The loudest volume through the speaker filter: the overshoot of a low
  // tone's edges stays within full scale, never held at its end.
  ToneSynth::Settings loudest;
  loudest.wave_height = wave_height_of(volume_scale::kMost, false);
  const auto samples = render_one(loudest, {90, 0, ms(500)}, 24'000);
  const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
  EXPECT_GT(*low, -32'767);
  EXPECT_LT(*high, 32'767);
}

}  // namespace
}  // namespace tp
