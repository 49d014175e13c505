#pragma once

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "platform/sound/tone_timeline.h"
#include "services/platform.h"

namespace tp {

// A machine with no window and no sound card: a virtual clock that jumps
// where a real one would sleep, keys fed by the caller, and the picture and
// the tones open to inspection. Runs as fast as the computer allows.
class HeadlessPlatform : public Platform {
 public:
  struct Options {
    bool colour_graphics = true;
    // Game time after which the run stops (exit status 3).
    std::optional<Duration> time_limit;
  };

  HeadlessPlatform() : HeadlessPlatform(Options{}) {}
  explicit HeadlessPlatform(Options options) : options_(options) {}

  // Platform.
  void attach(KeySink& keys, const PictureSource& picture) override;
  TimePoint now() override { return now_; }
  void wait_until(TimePoint deadline) override;
  void wait_for_key() override;
  void start_tone(const Tone& tone) override;
  void silence(TimePoint at) override;
  bool has_colour_graphics() override { return options_.colour_graphics; }
  void reading(const ReadMode& mode) override { read_modes_.push_back(mode); }

  // Feeding keys: at once, or when the game's clock reaches a time.
  void press(const KeyString& key);
  void press_at(TimePoint when, const KeyString& key);
  // Called when the game waits for a key and none is coming; it may press
  // keys. If it presses none, the run stops (exit status 0).
  void on_idle(std::function<void()> idle) { idle_ = std::move(idle); }

  // Inspection.
  PictureView picture() const;
  // Every tone the speaker was given, as it sounded; a tone given before its
  // start is there from when it was given.
  const std::vector<Tone>& tones() const { return tones_.tones(); }
  // The tones that had started by now: a tone still waiting for the one
  // before when the machine stopped never sounds.
  std::vector<Tone> tones_sounded() const;
  // What the game said it reads, in the order it said it.
  const std::vector<ReadMode>& read_modes() const { return read_modes_; }

 private:
  void deliver_due_keys(TimePoint up_to);
  void advance_to(TimePoint when);

  Options options_;
  KeySink* keys_ = nullptr;
  const PictureSource* picture_ = nullptr;
  TimePoint now_{};
  std::multimap<TimePoint, KeyString> scheduled_;
  std::function<void()> idle_;
  ToneTimeline tones_;
  bool key_arrived_ = false;
  std::vector<ReadMode> read_modes_;
};

}  // namespace tp
