#include "platform/web/web_sound.h"

#include <algorithm>
#include <span>

#include "platform/web/page_calls.h"
#include "services/speaker.h"

namespace tp {
namespace {

// As loud as the window's default volume: a quarter of full scale.
constexpr double kVolume = 0.25;

double milliseconds(TimePoint d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

bool WebSound::open(TimePoint now) {
  const int rate = tp_page_sound_rate();
  if (rate <= 0) return false;
  settings_.sample_rate = rate;
  settings_.volume = kVolume;
  start_timeline(now - kHold);
  return true;
}

void WebSound::start_timeline(TimePoint now) {
  settings_.origin = now;
  synth_.emplace(settings_);
  ++timeline_;
  quiet_ = true;
}

void WebSound::catch_up(TimePoint now) {
  if (!synth_ && !open(now)) return;
  const std::int64_t target = synth_->sample_at(now - kHold);
  while (synth_->samples_rendered() < target) {
    if (synth_->idle() && quiet_) {
      start_timeline(now - kHold);
      return;
    }
    const std::int64_t first = synth_->samples_rendered();
    const auto count = static_cast<std::size_t>(std::min<std::int64_t>(kBlockSamples, target - first));
    const std::span<std::int16_t> block = std::span(block_).first(count);
    synth_->render(block);
    quiet_ = std::all_of(block.begin(), block.end(), [](std::int16_t sample) { return sample == 0; });
    if (quiet_) continue;
    const TimePoint first_time =
        settings_.origin + std::chrono::duration_cast<Duration>(std::chrono::duration<double>(
                               static_cast<double>(first) / settings_.sample_rate));
    tp_page_play(block.data(), static_cast<int>(count), static_cast<double>(first), timeline_, milliseconds(first_time),
                 milliseconds(kLead - (now - first_time)));
  }
}

void WebSound::start_tone(const Tone& tone, TimePoint now) {
  catch_up(now);
  tp_page_tone(static_cast<double>(speaker_timing::kTimerHz) / tone.divisor, milliseconds(tone.start),
               milliseconds(tone.length));
  if (synth_) synth_->schedule(tone);
}

void WebSound::silence(TimePoint at, TimePoint now) {
  catch_up(now);
  if (synth_) synth_->silence_at(at);
}

bool WebSound::sounding() const { return synth_ && !(synth_->idle() && quiet_); }

}  // namespace tp
