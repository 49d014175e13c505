#pragma once

#include "bench/thread_cpu.h"
#include "services/platform.h"

namespace tp::bench {

// A platform passed through unchanged, that adds up the CPU time the game's
// thread spends inside the platform's waits: presenting pictures, taking
// events and going to sleep. The rest of that thread's time is the game's own.
class TimedPlatform : public Platform {
 public:
  explicit TimedPlatform(Platform& inner) : inner_(inner) {}

  void attach(KeySink& keys, const PictureSource& picture) override { inner_.attach(keys, picture); }
  TimePoint now() override { return inner_.now(); }
  void wait_until(TimePoint deadline) override {
    Timed timed(cpu_in_waits_);
    inner_.wait_until(deadline);
  }
  void wait_for_key() override {
    Timed timed(cpu_in_waits_);
    inner_.wait_for_key();
  }
  void start_tone(const Tone& tone) override { inner_.start_tone(tone); }
  void silence(TimePoint at) override { inner_.silence(at); }
  bool has_colour_graphics() override { return inner_.has_colour_graphics(); }

  // Read it from the game's thread, between waits.
  Duration cpu_in_waits() const { return cpu_in_waits_; }

 private:
  // Counts also a wait left by an exception, as a closed window leaves it.
  struct Timed {
    explicit Timed(Duration& total) : total_(total), start_(this_thread_cpu()) {}
    ~Timed() { total_ += this_thread_cpu() - start_; }
    Duration& total_;
    Duration start_;
  };

  Platform& inner_;
  Duration cpu_in_waits_{};
};

}  // namespace tp::bench
