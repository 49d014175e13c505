#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/held_keys.h"
#include "platform/pause_rule.h"
#include "platform/report.h"
#include "platform/sdl/display_lost.h"
#include "platform/sdl/hotkeys.h"
#include "platform/sdl/pointer_hiding.h"
#include "platform/sdl/present_way.h"
#include "platform/sdl/window_title.h"
#include "platform/sdl/window_manners.h"
#include "platform/sdl/window_settings.h"
#include "platform/ways/pace.h"
#include "services/machine_stop.h"
#include "services/platform.h"

union SDL_Event;

namespace tp {

struct PadDoes;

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
// in which it is seen. When the display ends the window instead (its server
// goes away, another program destroys the window, a request is refused), the
// wait that sees it throws DisplayLost (a MachineStop, exit status 6), and
// nothing of Xlib's reaches stderr. Without a sound device the game runs on
// silently with the same timing, after one line to the report; the device is
// tried again when SDL sees one come, or at a tone a few seconds after the
// last try, and the sound goes on from the next tone with one more line.
//
// The machine's comforts, which the game never sees: the game stands still
// while the window lacks the focus or the player paused it (Alt+P), and its
// clock with it; keys typed then are not given to it. Alt+M, Alt+Plus and
// Alt+Minus set the sound, Alt+S takes a screenshot, Alt+Enter switches to
// fullscreen. A held key's repeats go into the type-ahead only while it is
// empty. Game controllers type keys as PadRule says; one that goes away in
// play stops the game until a pad comes again.
//
// A sound device takes a moment to get going after it opens. At the first
// key or tone of a run, while the device does not run yet, the machine's
// clock stands still until it does, a second at most: the game goes on from
// where it stood, so its first tones sound whole and on time, and its
// timeline is the one it would have had. Keys still reach the game then.
class SdlPlatform : public Platform {
 public:
  struct Options {
    // What the player set, from the settings file and the command line.
    WindowSettings settings;
    // Act as a machine whose only display adapter is monochrome.
    bool monochrome = false;
    // How the picture reaches the display; automatic also heeds
    // $TRUNDLEPATHS_PRESENT.
    PresentWay present = PresentWay::automatic;
    WindowIcon icon;
  };

  // Opens the window and the sound device. Throws SdlUnavailable when there
  // is no display (SDL's fallback to its off-screen driver counts as none,
  // unless SDL_VIDEODRIVER asked for it). What the machine tells the player
  // beside the game (the sound's going and coming back) goes to `report`,
  // or to stderr as it is without one.
  explicit SdlPlatform(Options options, Report report = {});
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
  void reading(const ReadMode& mode) override;

  // What the player changed by a hotkey, a resize or Alt+Enter: called after
  // each change. What stands at the end is current().
  void on_settings_changed(std::function<void(const WindowSettings&)> changed) { settings_changed_ = std::move(changed); }
  // Alt+S: the game's picture, to save as a screenshot.
  void on_screenshot(std::function<void(const PictureView&)> take) { screenshot_ = std::move(take); }
  const WindowSettings& current() const { return current_; }
  // Shows a note in the title for a moment, beside the game's picture: a
  // sound hotkey's new state, or what the program has to tell (a new best).
  void note_in_title(std::string note, Duration shown_for = WindowTitle::kNoteShownFor);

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
  // Throws DisplayLost once the display has ended the window.
  void stop_if_display_lost() const;
  void take(const SDL_Event& event);
  void take_window_event(const SDL_Event& event);
  void take_key_down(const SDL_Event& event);
  void take_hotkey(Hotkey hotkey);
  // What a pad did: keys typed, the pause asked for, a pad gone or back.
  void follow_pad(const PadDoes& does);
  void press(const KeyString& key);
  // A key typed on the keyboard, given as the key it stands for.
  void press_typed(const KeyString& key);
  bool key_waiting() const;
  // The real time since the machine started; now() is the game's clock.
  TimePoint real_now() const;
  // The game's time at real time `real`; the real time of a game time.
  TimePoint game_time(TimePoint real) const { return paced_.game_time(clock_.game_time(real)); }
  TimePoint real_time_of(TimePoint game) const { return clock_.real_time_of(paced_.machine_time_of(game)); }
  // Shows the pause as the pause reasons say, and follows it with the clock.
  void follow_pause();
  // Stops or starts the machine's clock and the sound: it stands still while
  // the game is paused or the sound device is getting going.
  void follow_clock();
  // At the run's first key or tone: holds the clock while the sound device
  // gets going, if it has not.
  void hold_for_sound_once();
  // Lets the clock go on once the sound device runs or the hold is over.
  void end_hold_if_due(TimePoint real);
  void changed();
  // Shows or hides the pointer; returns when that is next due by itself.
  TimePoint tidy_pointer(TimePoint real);
  // Puts the title's text on the window when it changed; gives its next change.
  TimePoint tidy_title(TimePoint real);
  // Presents a changed picture if a refresh has passed since the last one;
  // returns when the next present is due, or kNever when nothing waits.
  TimePoint present_if_due(TimePoint now);
  // The picture in the player's palette, as the window shows it.
  PictureView shown(PictureView view);
  // Sleeps until an event or the time, whichever comes first; true if events
  // may be waiting, which the caller then takes.
  bool sleep_for_event(TimePoint until);
  // The one loop of both waits: takes events, shows the picture, the pointer
  // and the title, and sleeps, until a key was given to the game (`for_key`)
  // or the game's clock reaches `deadline`.
  void serve(TimePoint deadline, bool for_key);

  Options options_;
  Report report_;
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
  // The machine's time: real time less the pauses; the sound runs on it.
  PausableClock clock_;
  // The game's clock, run from the machine's at the player's pace in play.
  PacedClock paced_;
  PauseReasons pause_;
  bool shown_paused_ = false;
  // Whether the run's first key or tone has come; until when the clock
  // stands still for the sound device, if it does.
  bool first_key_or_tone_ = true;
  std::optional<TimePoint> sound_hold_ends_;
  HeldKeys held_keys_;
  PointerHiding pointer_;
  bool pointer_shown_ = true;
  WindowTitle title_;
  std::string shown_title_ = kWindowTitle;
  WindowSettings current_;
  std::function<void(const WindowSettings&)> settings_changed_;
  std::function<void(const PictureView&)> screenshot_;
  // The colours the picture is shown in: the palette's, dimmed while paused.
  std::vector<Rgb> shown_palette_;
  ReadMode::Kind reading_ = ReadMode::Kind::any_key;
};

}  // namespace tp
