#include "platform/sound/tone_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "services/speaker.h"

namespace tp {
namespace {

constexpr double kHighPassHz = 120.0;
// Where the two low-pass stages together are 3 dB down.
constexpr double kLowPassHz = 4'500.0;
constexpr double kFullScale = 32'767.0;
// Filter states this small are silence; clearing them keeps the tail from
// creeping on in denormal numbers.
constexpr double kSilent = 1e-12;

// The integral of the square wave (+1 for the first half of each cycle, -1
// for the second) from phase 0 to `phase`, in cycles. Whole cycles add 0.
double square_integral(double phase) {
  const double within = phase - std::floor(phase);
  return within < 0.5 ? within : 1.0 - within;
}

double flushed(double value) { return std::abs(value) < kSilent ? 0.0 : value; }

}  // namespace

ToneSynth::ToneSynth(Settings settings) : settings_(settings) {
  settings_.sample_rate = std::max(settings_.sample_rate, 1);
  set_wave_height(settings_.wave_height);
  const double sample_seconds = 1.0 / settings_.sample_rate;
  const double high_pass_rc = 1.0 / (2.0 * std::numbers::pi * kHighPassHz);
  high_pass_coefficient_ = high_pass_rc / (high_pass_rc + sample_seconds);
  // Two equal one-pole stages meet 3 dB down at sqrt(sqrt(2) - 1) of their own corner.
  const double stage_hz = kLowPassHz / std::sqrt(std::numbers::sqrt2 - 1.0);
  low_pass_coefficient_ = 1.0 - std::exp(-2.0 * std::numbers::pi * stage_hz * sample_seconds);
}

void ToneSynth::schedule_samples(std::int64_t nominal_start, std::int64_t length, std::uint32_t divisor) {
  if (divisor == 0 || length <= 0) return;
  // A tone whose start is already rendered (or still taken by a tone that
  // started late) starts at once and keeps its full length.
  std::int64_t earliest = position_;
  if (!queue_.empty()) earliest = std::max(earliest, queue_.back().end);
  const std::int64_t start = std::max(nominal_start, earliest);
  const double frequency = static_cast<double>(speaker_timing::kTimerHz) / divisor;
  queue_.push_back(Scheduled{start, start + length, frequency / settings_.sample_rate});
}

void ToneSynth::silence_from(std::int64_t sample) {
  const std::int64_t cut = std::max(sample, position_);
  while (!queue_.empty() && queue_.back().start >= cut) queue_.pop_back();
  for (Scheduled& tone : queue_) tone.end = std::min(tone.end, cut);
}

void ToneSynth::set_wave_height(double wave_height) { settings_.wave_height = std::clamp(wave_height, 0.0, 1.0); }

double ToneSynth::next_wave_sample() {
  while (!queue_.empty() && queue_.front().end <= position_) queue_.pop_front();
  if (queue_.empty() || queue_.front().start > position_) {
    sounding_ = false;
    return 0.0;
  }
  if (!sounding_) phase_ = 0.0;
  sounding_ = true;
  const double step = queue_.front().cycles_per_sample;
  const double next_phase = phase_ + step;
  const double average = (square_integral(next_phase) - square_integral(phase_)) / step;
  phase_ = next_phase - std::floor(next_phase);
  return average;
}

double ToneSynth::filter(double input) {
  if (!settings_.speaker_filter) return input;
  high_pass_state_ = flushed(high_pass_coefficient_ * (high_pass_state_ + input - high_pass_input_));
  high_pass_input_ = input;
  low_pass_1_ = flushed(low_pass_1_ + low_pass_coefficient_ * (high_pass_state_ - low_pass_1_));
  low_pass_2_ = flushed(low_pass_2_ + low_pass_coefficient_ * (low_pass_1_ - low_pass_2_));
  return low_pass_2_;
}

std::int64_t ToneSynth::quiet_samples_ahead() const {
  const bool filter_at_rest = high_pass_state_ == 0.0 && high_pass_input_ == 0.0 && low_pass_1_ == 0.0 && low_pass_2_ == 0.0;
  if (!filter_at_rest) return 0;
  for (const Scheduled& tone : queue_) {
    if (tone.end > position_) return std::max<std::int64_t>(tone.start - position_, 0);
  }
  return INT64_MAX;
}

void ToneSynth::render(std::span<std::int16_t> out) {
  const double scale = settings_.wave_height * kFullScale;
  std::size_t i = 0;
  while (i < out.size()) {
    // Stretches of plain silence cost nothing: the sound device asks for
    // them all the time the game waits for a key.
    const auto quiet = static_cast<std::size_t>(std::min<std::int64_t>(quiet_samples_ahead(), static_cast<std::int64_t>(out.size() - i)));
    if (quiet > 0) {
      std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(i), quiet, std::int16_t{0});
      i += quiet;
      position_ += static_cast<std::int64_t>(quiet);
      sounding_ = false;
      continue;
    }
    const double value = std::round(filter(next_wave_sample()) * scale);
    out[i++] = static_cast<std::int16_t>(std::clamp(value, -32'768.0, 32'767.0));
    ++position_;
  }
}

}  // namespace tp
