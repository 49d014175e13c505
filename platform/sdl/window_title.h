#pragma once

#include <chrono>
#include <string>
#include <utility>

#include "services/game_time.h"

namespace tp {

// The window's title: the game's name, "paused" while the game stands
// still, a pad's choice at a letter menu, and for a moment after a sound
// hotkey the sound's new state. The one place that puts the title together. The
// player sees what the key did where the window manager shows it, and the
// game's picture stays exactly the game's. Times are real times.
class WindowTitle {
 public:
  static constexpr Duration kNoteShownFor = std::chrono::seconds(2);

  void set_paused(bool paused) { paused_ = paused; }
  // A few words of the pad's choice ("level C ROAMER"), or none.
  void set_choice(std::string choice) { choice_ = std::move(choice); }
  // Says `note` from `real` on for a moment, in place of any note before.
  void note(std::string note, TimePoint real, Duration shown_for = kNoteShownFor);
  std::string text(TimePoint real) const;
  // When text() next changes by itself: kNever once nothing will change it
  // but a call.
  TimePoint next_change(TimePoint real) const;

 private:
  bool paused_ = false;
  std::string choice_;
  std::string note_;
  TimePoint note_until_{};
};

// What Alt+M says: "sound off" or "sound on".
std::string mute_note(bool mute);
// What the volume keys say, also at the end of the scale: "volume 60", and
// that it is not heard while the sound is off.
std::string volume_note(int volume, bool mute);

}  // namespace tp
