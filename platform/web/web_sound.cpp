#include "platform/web/web_sound.h"

#include <algorithm>
#include <span>

#include <emscripten/emscripten.h>

#include "platform/sound/volume.h"
#include "platform/web/page_calls.h"
#include "services/speaker.h"

namespace tp {
namespace {

double milliseconds(TimePoint t) { return std::chrono::duration<double, std::milli>(t).count(); }

// The game time of a sample on the clock.
TimePoint time_of(const SampleClock& clock, std::int64_t sample) {
  return clock.tie_time + std::chrono::duration_cast<Duration>(std::chrono::duration<double>(
                              static_cast<double>(sample - clock.tie_sample) / clock.rate));
}

}  // namespace

bool WebSound::open(TimePoint now) {
  const int rate = tp_page_sound_rate();
  if (rate <= 0) return false;
  settings_.sample_rate = rate;
  settings_.wave_height = kDefaultWaveHeight;
  // The samples are rendered as game time passes, never ahead of it, so
  // game time "now" is the next sample and never drifts from it; the page
  // adds the lead on its sound clock.
  settings_.lead_samples = 0;
  start_timeline(now);
  return true;
}

void WebSound::start_timeline(TimePoint now) {
  scheduler_.emplace(settings_, now);
  ++timeline_;
  quiet_ = true;
}

void WebSound::catch_up(TimePoint now) {
  if (!scheduler_ && !open(now)) return;
  render_until(now, samples_in(kChunk, settings_.sample_rate));
}

void WebSound::render_until(TimePoint now, std::int64_t shortest_samples) {
  const std::int64_t target = scheduler_->clock().sample_at(now);
  if (sounding(now) && target - scheduler_->samples_rendered() < shortest_samples) return;
  while (scheduler_->samples_rendered() < target) {
    if (!sounding(now)) {
      start_timeline(now);
      return;
    }
    const std::int64_t first = scheduler_->samples_rendered();
    const auto count = static_cast<std::size_t>(std::min<std::int64_t>(kBlockSamples, target - first));
    const std::span<std::int16_t> block = std::span(block_).first(count);
    scheduler_->render(block);
    quiet_ = std::all_of(block.begin(), block.end(), [](std::int16_t sample) { return sample == 0; });
    if (quiet_) continue;
    const TimePoint first_time = time_of(scheduler_->clock(), first);
    tp_page_play(block.data(), static_cast<int>(count), static_cast<double>(first), timeline_, milliseconds(first_time));
  }
}

void WebSound::start_tone(const Tone& tone, TimePoint now) {
  // A quiet speaker starts a fresh timeline now, or at the tone's start if
  // the game's time stands a little behind the machine's (a wait that woke
  // late), so that the tone is rendered from its first sample; a sounding
  // one renders the new tone with the rest at the next wait.
  const bool ready = scheduler_ || open(now);
  if (ready && !sounding(now)) start_timeline(std::min(now, tone.start));
  tp_page_tone(static_cast<double>(speaker_timing::kTimerHz) / tone.divisor, milliseconds(tone.start),
               milliseconds(tone.length));
  sounding_until_ = std::max(sounding_until_, tone.start + tone.length);
  if (scheduler_) scheduler_->start_tone(tone, now);
}

void WebSound::silence(TimePoint at, TimePoint /*now*/) {
  sounding_until_ = std::min(sounding_until_, at);
  if (scheduler_) scheduler_->silence(at);
}

void WebSound::pause(TimePoint at) {
  if (!scheduler_) return;
  // Everything up to the pause goes to the page before its clock stops.
  scheduler_->pause(at);
  render_until(at, 0);
}

void WebSound::resume(TimePoint at) {
  if (scheduler_) scheduler_->resume(at);
}

TimePoint WebSound::next_chunk_due(TimePoint now) const {
  if (!sounding(now)) return kNever;
  return std::max(now, time_of(scheduler_->clock(), scheduler_->samples_rendered()) + kChunk);
}

bool WebSound::sounding(TimePoint now) const { return scheduler_ && (now < sounding_until_ || !quiet_); }

}  // namespace tp

// The player's volume on the page, by the one scale of every machine
// (platform/sound/volume.h): the game's sound is rendered at the default, and
// the page's volume control turns it up or down by a gain.
extern "C" {

EMSCRIPTEN_KEEPALIVE int tp_web_volume_default() { return tp::volume_scale::kDefault; }

EMSCRIPTEN_KEEPALIVE int tp_web_volume_most() { return tp::volume_scale::kMost; }

EMSCRIPTEN_KEEPALIVE double tp_web_volume_gain(int volume) {
  return tp::wave_height_of(volume, false) / tp::kDefaultWaveHeight;
}
}
