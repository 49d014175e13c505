#pragma once

#include "platform/sound/volume.h"
#include "platform/ways/key_map.h"
#include "platform/ways/pace.h"
#include "platform/ways/palettes.h"

namespace tp {

// What the player sets for the window, one type from the settings file
// through the command line to the machine and back: the machine starts with
// it and reports it as the player changes it. Its defaults and limits stand
// here and nowhere else.
struct WindowSettings {
  static constexpr int kMostVolume = volume_scale::kMost;
  // The picture stays readable down to this; no screen is wider than that.
  static constexpr int kSmallestWidth = 320;
  static constexpr int kSmallestHeight = 240;
  static constexpr int kLargestSide = 16384;

  // 0 to 100, as `wave_height_of` makes it the wave's height.
  int volume = volume_scale::kDefault;
  // No sound and no sound device opened.
  bool mute = false;
  // On the whole screen (desktop resolution); Alt+Enter switches.
  bool fullscreen = false;
  // Every picture row the same whole number of window rows, the largest
  // that fits, the width following at 4:3, instead of filling the 4:3 area.
  bool integer_scale = false;
  // Stand still while the window has no focus.
  bool focus_pause = true;
  // The window's size when not fullscreen.
  int window_width = 960;
  int window_height = 720;
  // The share of real time the game's clock runs at in play, in percent.
  int pace = pace::kFull;
  // The colours the graphics screen is shown in; Alt+C steps through them.
  Palette palette = Palette::game;
  // The player's own keys for the game's keys (key_up = w).
  KeyMap keys;

  friend bool operator==(const WindowSettings&, const WindowSettings&) = default;
};

}  // namespace tp
