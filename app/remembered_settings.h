#pragma once

#include "app/settings_text.h"
#include "platform/sdl/window_settings.h"

namespace tp {

// What a window run leaves in the settings file: the file's settings with
// what the player changed during the run (by a hotkey, by resizing the
// window, by Alt+Enter), and only that. Options given on the command line
// hold for their run but are not remembered.
class RememberedSettings {
 public:
  RememberedSettings(const WindowSettings& from_file, const WindowSettings& at_start)
      : remembered_(from_file), last_(at_start) {}

  // The settings to keep once the window reports where things stand now.
  const WindowSettings& after(const WindowSettings& now);
  // The names the player changed that are not in the file yet: only these
  // are written, so that what another game wrote meanwhile stays.
  SettingNames unwritten() const { return unwritten_; }
  // The file now holds every change so far.
  void written() { unwritten_ = 0; }

 private:
  WindowSettings remembered_;
  WindowSettings last_;
  SettingNames unwritten_ = 0;
};

}  // namespace tp
