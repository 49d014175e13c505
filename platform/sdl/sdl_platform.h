#pragma once

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/sdl/present_way.h"
#include "services/machine_stop.h"
#include "services/platform.h"

namespace tp {

// There is no display to open a window on. The message is one line that
// says so and how to run without a window.
struct SdlUnavailable : std::runtime_error {
  explicit SdlUnavailable(const std::string& message) : std::runtime_error(message) {}
  int exit_status = exit_status::kNoDisplay;
};

// The real machine: a window that shows the screen, the computer's keyboard
// and sound device, and the steady clock. Only one at a time per process.
//
// Closing the window stops the run (MachineStop, exit status 0) from the wait
// in which it is seen. Without a sound device the game runs on silently with
// the same timing, after one warning on stderr.
class SdlPlatform : public Platform {
 public:
  static constexpr int kDefaultVolume = 50;
  static constexpr int kMostVolume = 100;

  struct Options {
    // Start on the whole screen (desktop resolution); Alt+Enter switches.
    bool fullscreen = false;
    // Every picture pixel the same whole number of window pixels across and
    // down, the largest that fit, instead of filling the 4:3 area.
    bool integer_scale = false;
    // 0 to 100, straight in proportion to the wave's height: 100 is half of
    // full scale, as loud as the speaker filter's overshoot allows without
    // clipping; the default 50 is a quarter of full scale.
    int volume = kDefaultVolume;
    // No sound and no sound device opened.
    bool mute = false;
    // Act as a machine whose only display adapter is monochrome.
    bool monochrome = false;
    // How the picture reaches the display; automatic also heeds
    // $TRUNDLEPATHS_PRESENT.
    PresentWay present = PresentWay::automatic;
  };

  // Opens the window and the sound device. Throws SdlUnavailable when there
  // is no display (SDL's fallback to its off-screen driver counts as none,
  // unless SDL_VIDEODRIVER asked for it).
  explicit SdlPlatform(Options options);
  ~SdlPlatform() override;
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  void attach(KeySink& keys, const PictureSource& picture) override;
  TimePoint now() override;
  void wait_until(TimePoint deadline) override;
  void wait_for_key() override;
  void start_tone(const Tone& tone) override;
  void silence(TimePoint at) override;
  bool has_colour_graphics() override { return !options_.monochrome; }

  bool has_sound() const;
  // The way the window shows the picture: surface or renderer.
  PresentWay present_way() const;
  // The picture version last put on the display, and how many pictures
  // have been put there.
  std::uint64_t presented_version() const { return presented_version_; }
  std::uint64_t presents() const { return presents_; }
  // The wall time spent putting pictures on the display, all presents added.
  Duration time_presenting() const { return time_presenting_; }
  // How long the display shows one picture.
  Duration refresh_period() const { return refresh_; }

 private:
  struct Devices;

  void take_events();
  void take(const void* event);
  void press(const KeyString& key);
  // Presents a changed picture if a refresh has passed since the last one;
  // returns when the next present is due, or kNever when nothing waits.
  TimePoint present_if_due(TimePoint now);
  // Sleeps until an event or the time, whichever comes first; true if an
  // event came (and was taken).
  bool sleep_for_event(TimePoint until);

  Options options_;
  std::chrono::steady_clock::time_point created_;
  std::unique_ptr<Devices> devices_;
  KeySink* keys_ = nullptr;
  const PictureSource* picture_ = nullptr;
  std::uint64_t presented_version_ = 0;
  std::uint64_t presents_ = 0;
  Duration time_presenting_{};
  // The window lost its picture and must be shown whole again.
  bool must_redraw_ = true;
  bool key_delivered_ = false;
  TimePoint next_present_{};
  Duration refresh_{};
};

}  // namespace tp
