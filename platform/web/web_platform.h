#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/held_keys.h"
#include "platform/pause_rule.h"
#include "platform/ways/pace.h"
#include "platform/ways/palettes.h"
#include "platform/web/web_sound.h"
#include "services/platform.h"

namespace tp {

// What happened to the page, as page.js numbers it (kPauseEvents).
enum class PageEvent { focus_lost = 0, focus_gained = 1, hidden = 2, shown = 3, toggle_by_hand = 4 };

// The machine in a web page: the page's canvas, its keys and its sound, and
// its clock, which stands still while the game is paused or the page
// hidden. The waits hand control back to the browser (the program is built
// to sleep there), so the page stays alive while the game waits.
//
// The game stands still by the window's rule and clock (platform/pause_rule.h):
// the page only tells what happened to it, and draws and sounds what the
// machine hands it, the picture dimmed as it is told while the game stands
// still.
//
// Keys reach the sink only inside the waits: the page queues them, a key
// wait wakes for them, a timed wait takes them when it ends. A held key's
// repeats go in only while no key waits in the type-ahead, as in the window.
class WebPlatform : public Platform {
 public:
  void attach(KeySink& keys, const PictureSource& picture) override;
  TimePoint now() override;
  void wait_until(TimePoint deadline) override;
  void wait_for_key() override;
  void start_tone(const Tone& tone) override;
  void silence(TimePoint at) override;
  bool has_colour_graphics() override { return true; }
  // Kept for the touch keys and the pad, and told to the page.
  void reading(const ReadMode& mode) override;

  // Ends the running game from its next wait (MachineStop with this status),
  // e.g. to watch a replay the player opened.
  void request_stop(int exit_status, std::string reason);
  // What happened to the page (web_pause.cpp), told while the game sleeps:
  // the game's clock, its sound and its picture stop or go on with it.
  void take_event(PageEvent event);
  bool paused() const { return paused_; }
  bool paused_by_hand() const { return reasons_.by_hand(); }
  // The page's sound clock is starting: the machine's clock stands still
  // until it runs (the page gives up after a second), so that the game's
  // first tones are heard whole; the game goes on from where it stood.
  // Keys still reach the game, at the time it stands at.
  void hold_for_sound(bool hold);
  // After a pause the page's sound clock may put the game's sound early:
  // the game's clock then moves on by `ahead` to match it, never back.
  void move_clock_on(Duration ahead);
  // The colours the maze screens are shown in from now on; the picture
  // keeps its colour numbers. Called while the game sleeps.
  void set_palette(Palette palette);
  // In play the game's clock runs at this share of the machine's (25 to
  // 100); questions, menus and tunes keep the game's pace.
  void set_pace(int percent);
  // The machine's clock, on which the sound runs: real time less the pauses.
  TimePoint machine_now();
  // While set, every wait for time ends at once, its time passed on the
  // machine's clock, no tone sounds and typed keys are dropped: a game left
  // unfinished is played again to where it stood. The page still has a
  // moment of its own now and then.
  void run_ahead(bool on);
  bool running_ahead() const { return ahead_; }

 private:
  void follow_pace(ReadMode::Kind kind);
  void take_keys();
  void show_if_changed();
  // Sleeps until the deadline (or a key, if asked), rendering sound as it goes.
  void sleep(TimePoint deadline, bool wake_on_key);
  void stop_if_requested();
  void run_ahead_to(TimePoint deadline);

  KeySink* keys_ = nullptr;
  const PictureSource* picture_ = nullptr;
  std::optional<std::uint64_t> shown_version_;
  Palette palette_ = Palette::game;
  int pace_ = pace::kFull;
  PacedClock paced_;
  // The picture's colours as shown, in the palette chosen.
  std::vector<Rgb> shown_colours_;
  bool key_delivered_ = false;
  // The window's rule for a held key's repeats, so steering feels the same.
  HeldKeys held_keys_;
  WebSound sound_;
  // The page stands still without the focus, as the window does by default.
  PauseReasons reasons_{true};
  PausableClock clock_;
  // The clock stands still for either: the game paused, or the sound starting.
  bool paused_ = false;
  bool held_for_sound_ = false;
  struct Stop {
    int exit_status;
    std::string reason;
  };
  std::optional<Stop> stop_;
  bool ahead_ = false;
  // When the page has its next moment while the machine runs ahead.
  TimePoint next_breath_{};
};

// The page's one machine, which the page's calls reach (web_pause.cpp).
WebPlatform& page_machine();

}  // namespace tp
