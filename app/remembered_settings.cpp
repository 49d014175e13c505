#include "app/remembered_settings.h"

namespace tp {

const WindowSettings& RememberedSettings::after(const WindowSettings& now) {
  const WindowSettings before = remembered_;
  if (now.volume != last_.volume) remembered_.volume = now.volume;
  if (now.mute != last_.mute) remembered_.mute = now.mute;
  if (now.fullscreen != last_.fullscreen) remembered_.fullscreen = now.fullscreen;
  if (now.integer_scale != last_.integer_scale) remembered_.integer_scale = now.integer_scale;
  if (now.focus_pause != last_.focus_pause) remembered_.focus_pause = now.focus_pause;
  if (now.palette != last_.palette) remembered_.palette = now.palette;
  if (now.window_width != last_.window_width || now.window_height != last_.window_height) {
    remembered_.window_width = now.window_width;
    remembered_.window_height = now.window_height;
  }
  last_ = now;
  unwritten_ |= names_that_differ(before, remembered_);
  return remembered_;
}

}  // namespace tp
