#include "platform/sound/sound_scheduler.h"

namespace tp {
namespace {

ToneSynth::Settings synth_settings(const SoundScheduler::Settings& settings) {
  ToneSynth::Settings synth;
  synth.sample_rate = settings.sample_rate;
  synth.wave_height = settings.wave_height;
  synth.speaker_filter = settings.speaker_filter;
  return synth;
}

}  // namespace

SoundScheduler::SoundScheduler(Settings settings, TimePoint now)
    : settings_(settings), synth_(synth_settings(settings)) {
  clock_.rate = synth_.sample_rate();
  tie(now, std::nullopt);
}

void SoundScheduler::tie(TimePoint now, std::optional<DeviceReading> device) {
  clock_.tie_time = now;
  clock_.tie_sample = (device ? device->sample : synth_.samples_rendered()) + settings_.lead_samples;
  clock_.rate_error = device ? device->rate - clock_.rate : 0.0;
}

void SoundScheduler::place(const Tone& tone) {
  const std::int64_t start = clock_.sample_at(tone.start);
  // The length is the difference of two rounded positions, so a tone ends on the very sample where
  // one starting at its end begins.
  synth_.schedule_samples(start, clock_.sample_at(tone.start + tone.length) - start, tone.divisor);
}

void SoundScheduler::start_tone(const Tone& tone, TimePoint now, std::optional<DeviceReading> device) {
  if (tone.divisor == 0 || tone.length <= Duration{0}) return;
  timeline_.forget_ended_by(now);
  if (paused_) {
    timeline_.add(tone);
    return;
  }
  const bool follows_on = !timeline_.tones().empty() &&
                          tone.start <= timeline_.tones().back().start + timeline_.tones().back().length;
  if (synth_.idle() && !follows_on && device) tie(now, device);
  timeline_.add(tone);
  place(tone);
}

void SoundScheduler::silence(TimePoint at) {
  timeline_.silence(at);
  if (!paused_) synth_.silence_from(clock_.sample_at(at));
}

void SoundScheduler::pause(TimePoint at) {
  if (paused_) return;
  timeline_.part(at);
  synth_.silence_from(clock_.sample_at(at));
  paused_ = true;
}

void SoundScheduler::resume(TimePoint at, std::optional<DeviceReading> device) {
  if (!paused_) return;
  paused_ = false;
  tie(at, device);
  // What sounded up to the pause ends at `at`. A tone given in the pause
  // may have begun a moment before it, where the machine woke the game
  // late: it sounds whole, its start in the lead.
  for (const Tone& tone : timeline_.tones()) {
    if (tone.start + tone.length > at) place(tone);
  }
}

}  // namespace tp
