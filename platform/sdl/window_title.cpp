#include "platform/sdl/window_title.h"

#include <utility>

#include "platform/sdl/window_manners.h"

namespace tp {

void WindowTitle::note(std::string note, TimePoint real, Duration shown_for) {
  note_ = std::move(note);
  note_until_ = real + shown_for;
}

std::string WindowTitle::text(TimePoint real) const {
  std::string title = kWindowTitle;
  if (paused_) title += " - paused";
  if (!choice_.empty()) title += " - " + choice_;
  if (real < note_until_) title += " - " + note_;
  return title;
}

// Same test as in text(): at exactly note_until_ the note is already gone and kNever is returned.
TimePoint WindowTitle::next_change(TimePoint real) const { return real < note_until_ ? note_until_ : kNever; }

std::string mute_note(bool mute) { return mute ? "sound off" : "sound on"; }

std::string volume_note(int volume, bool mute) {
  std::string note = "volume " + std::to_string(volume);
  if (mute) note += ", sound off";
  return note;
}

}  // namespace tp
