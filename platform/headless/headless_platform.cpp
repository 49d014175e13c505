/*
 * Plays a run on a simulated clock that moves only through advance_to. Waiting takes scheduled
 * keys in order of time, setting the clock to each key's moment before pressing it. A run ends by
 * a thrown MachineStop: past the time limit, or when a key is awaited and none comes.
 */
#include "platform/headless/headless_platform.h"

#include "services/machine_stop.h"

namespace tp {

void HeadlessPlatform::attach(KeySink& keys, const PictureSource& picture) {
  keys_ = &keys;
  picture_ = &picture;
}

PictureView HeadlessPlatform::picture() const { return picture_ ? picture_->picture() : PictureView{}; }

void HeadlessPlatform::advance_to(TimePoint when) {
  // Reaching the limit exactly is allowed; beyond it the clock stops at the limit before the
  // throw.
  if (options_.time_limit && when > *options_.time_limit) {
    now_ = std::max(now_, *options_.time_limit);
    throw MachineStop(exit_status::kTimeLimit, "the time limit passed");
  }
  if (when > now_) now_ = when;
}

void HeadlessPlatform::deliver_due_keys(TimePoint up_to) {
  while (!scheduled_.empty() && scheduled_.begin()->first <= up_to) {
    auto first = scheduled_.begin();
    advance_to(first->first);
    KeyString key = std::move(first->second);
    // Out of the queue before it is pressed, so the sink can schedule more keys meanwhile; the
    // loop looks up the first one afresh.
    scheduled_.erase(first);
    press(key);
  }
}

void HeadlessPlatform::wait_until(TimePoint deadline) {
  deliver_due_keys(deadline);
  advance_to(deadline);
}

void HeadlessPlatform::wait_for_key() {
  // Cleared first, so that only a key pressed during this call ends the wait, including one from
  // idle_.
  key_arrived_ = false;
  // Nothing on the way: the caller may press or schedule keys now.
  if (scheduled_.empty() && idle_) idle_();
  if (!key_arrived_ && !scheduled_.empty()) deliver_due_keys(scheduled_.begin()->first);
  if (!key_arrived_) throw MachineStop(exit_status::kOk, "waiting for a key");
}

void HeadlessPlatform::press(const KeyString& key) {
  key_arrived_ = true;
  if (keys_) keys_->key_pressed(key);
}

void HeadlessPlatform::press_at(TimePoint when, const KeyString& key) {
  // A moment already reached is pressed at once, since the clock never goes back.
  if (when <= now_) {
    press(key);
  } else {
    scheduled_.emplace(when, key);
  }
}

void HeadlessPlatform::start_tone(const Tone& tone) { tones_.add(tone); }

void HeadlessPlatform::silence(TimePoint at) { tones_.silence(at); }

std::vector<Tone> HeadlessPlatform::tones_sounded() const {
  std::vector<Tone> sounded;
  for (const Tone& tone : tones()) {
    if (tone.start <= now_) sounded.push_back(tone);
  }
  return sounded;
}

}  // namespace tp
