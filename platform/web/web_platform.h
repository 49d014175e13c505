#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/held_keys.h"
#include "platform/ways/palettes.h"
#include "platform/web/web_sound.h"
#include "services/platform.h"

namespace tp {

// The machine in a web page: the page's canvas, its keys and its sound, and
// its clock, which stands still while the game is paused or the page
// hidden. The waits hand control back to the browser (the program is built
// to sleep there), so the page stays alive while the game waits.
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
  // The page stops the game's clock (hidden, or paused by the player) or
  // lets it go on; called while the game sleeps.
  void set_paused(bool paused);
  // The colours the maze screens are shown in from now on; the picture
  // keeps its colour numbers. Called while the game sleeps.
  void set_palette(Palette palette);

 private:
  void take_keys();
  void show_if_changed();
  // Sleeps until the deadline (or a key, if asked), rendering sound as it goes.
  void sleep(TimePoint deadline, bool wake_on_key);
  void stop_if_requested();

  KeySink* keys_ = nullptr;
  const PictureSource* picture_ = nullptr;
  std::optional<std::uint64_t> shown_version_;
  Palette palette_ = Palette::game;
  // The picture's colours as shown, in the palette chosen.
  std::vector<Rgb> shown_colours_;
  bool key_delivered_ = false;
  // The window's rule for a held key's repeats, so steering feels the same.
  HeldKeys held_keys_;
  WebSound sound_;
  struct Stop {
    int exit_status;
    std::string reason;
  };
  std::optional<Stop> stop_;
};

}  // namespace tp
