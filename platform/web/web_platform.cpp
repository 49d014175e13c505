#include "platform/web/web_platform.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <limits>

#include "platform/web/page_calls.h"
#include "platform/web/web_key_map.h"
#include "platform/web/web_reading.h"
#include "services/machine_stop.h"

namespace tp {
namespace {

static_assert(sizeof(Rgb) == 3, "the page reads the palette as packed red, green, blue");

constexpr int kLongestKey = 8;

// How long the machine runs ahead before the page has a moment of its own.
constexpr Duration kRunAheadStretch = std::chrono::milliseconds(30);

double to_milliseconds(TimePoint t) {
  if (t == kNever) return std::numeric_limits<double>::infinity();
  return std::chrono::duration<double, std::milli>(t).count();
}

// The page's real clock: performance.now(), in milliseconds since the page opened.
TimePoint real_now() {
  return std::chrono::duration_cast<Duration>(std::chrono::duration<double, std::milli>(emscripten_get_now()));
}

}  // namespace

WebPlatform& page_machine() {
  static WebPlatform the_machine;
  return the_machine;
}

void WebPlatform::attach(KeySink& keys, const PictureSource& picture) {
  keys_ = &keys;
  picture_ = &picture;
  // Without a known version the next show draws everything, even if the new source's version
  // number equals the old one's.
  shown_version_.reset();
}

// The machine's time: real time less the pauses; the game's runs from it at the pace.
TimePoint WebPlatform::machine_now() { return clock_.game_time(real_now()); }

TimePoint WebPlatform::now() { return paced_.game_time(machine_now()); }

void WebPlatform::take_keys() {
  std::array<char, kLongestKey> buffer{};
  for (;;) {
    int repeat = 0;
    const int length = tp_page_take_key(buffer.data(), kLongestKey, &repeat);
    if (length < 0) return;
    const KeyPress press = repeat ? KeyPress::repeat : KeyPress::first;
    // Keys typed while the game is played again to where it stood are no part of it.
    if (ahead_) continue;
    if (!held_keys_.admit_key_down(press, keys_ && keys_->has_waiting_key())) continue;
    key_delivered_ = true;
    // A key of the player's own is given as the key it stands for.
    const KeyString typed(buffer.data(), static_cast<std::size_t>(length));
    if (keys_) keys_->key_pressed(web_key_map().given(typed, web_read_mode().kind));
  }
}

void WebPlatform::show_if_changed() {
  if (!picture_) return;
  const PictureView view = picture_->picture();
  if (shown_version_ == view.version) return;
  // Only the areas that changed are drawn again, as in the window.
  const PictureChanges changes = shown_version_ ? picture_->changes_since(*shown_version_) : PictureChanges::everything();
  std::array<int, 4 * PictureChanges::kMostAreas> areas{};
  int count = 0;
  if (!changes.all()) {
    for (const PictureArea& area : changes.areas()) {
      areas[4 * count] = area.left;
      areas[4 * count + 1] = area.top;
      areas[4 * count + 2] = area.right;
      areas[4 * count + 3] = area.bottom;
      ++count;
    }
  }
  shown_colours_.assign(view.palette.begin(), view.palette.end());
  show_in(palette_, shown_colours_, view.width);
  tp_page_show(view.pixels.data(), view.width, view.height, reinterpret_cast<const std::uint8_t*>(shown_colours_.data()),
               static_cast<int>(shown_colours_.size()), areas.data(), count);
  shown_version_ = view.version;
}

void WebPlatform::stop_if_requested() {
  if (!stop_) return;
  const Stop stop = std::move(*stop_);
  // Cleared before the throw, so one request ends one game and not the next as well.
  stop_.reset();
  // The throw skips the end of wait_for_key(), which would otherwise tell the page this.
  tp_page_waiting_for_key(0);
  throw MachineStop(stop.exit_status, stop.reason);
}

void WebPlatform::request_stop(int exit_status, std::string reason) { stop_ = Stop{exit_status, std::move(reason)}; }

void WebPlatform::sleep(TimePoint deadline, bool wake_on_key) {
  // The sound runs on the machine's time.
  const TimePoint time = machine_now();
  sound_.catch_up(time);
  show_if_changed();
  // While a tone sounds the page must get its samples ahead of time.
  // The page's timer runs on the real clock; while the game stands still
  // only a key or the page's news wakes it.
  const TimePoint wake = std::min(paced_.machine_time_of(deadline), sound_.next_chunk_due(time));
  tp_page_sleep(to_milliseconds(clock_.real_time_of(wake)), wake_on_key ? 1 : 0);
  stop_if_requested();
}

void WebPlatform::wait_until(TimePoint deadline) {
  stop_if_requested();
  if (ahead_) {
    run_ahead_to(deadline);
    return;
  }
  while (now() < deadline) sleep(deadline, false);
  sound_.catch_up(machine_now());
  take_keys();
}

void WebPlatform::run_ahead(bool on) {
  if (on == ahead_) return;
  ahead_ = on;
  // Whatever sounded stops: nothing is heard of the stretch run ahead.
  if (on) sound_.silence(machine_now(), machine_now());
  next_breath_ = real_now() + kRunAheadStretch;
}

void WebPlatform::run_ahead_to(TimePoint deadline) {
  // A game standing still (the page hidden) waits as ever, until it goes on.
  while (now() < deadline) {
    if (clock_.stopped()) {
      sleep(deadline, false);
      continue;
    }
    clock_.move_on(paced_.machine_time_of(deadline) - machine_now());
  }
  take_keys();
  if (real_now() < next_breath_) return;
  // A timer of the page's, however short, lets it draw and take its events.
  tp_page_sleep(to_milliseconds(real_now()) + 1, 0);
  next_breath_ = real_now() + kRunAheadStretch;
  stop_if_requested();
}

void WebPlatform::wait_for_key() {
  stop_if_requested();
  // Cleared before the queue is read: a key delivered in an earlier wait does not count, while one
  // already queued ends this wait without sleeping.
  key_delivered_ = false;
  take_keys();
  while (!key_delivered_) {
    tp_page_waiting_for_key(1);
    sleep(kNever, true);
    take_keys();
  }
  tp_page_waiting_for_key(0);
}

void WebPlatform::take_event(PageEvent event) {
  switch (event) {
    case PageEvent::focus_lost: reasons_.focus_lost(); break;
    case PageEvent::focus_gained: reasons_.focus_gained(); break;
    case PageEvent::hidden: reasons_.set_hidden(true); break;
    case PageEvent::shown: reasons_.set_hidden(false); break;
    case PageEvent::toggle_by_hand: reasons_.toggle_by_hand(); break;
  }
  if (reasons_.paused() == paused_) return;
  paused_ = reasons_.paused();
  // The sound up to the pause goes to the page before the clock stops, and
  // goes on after the clock goes on.
  if (paused_) {
    sound_.pause(machine_now());
    clock_.stop(real_now());
  } else {
    if (!held_for_sound_) clock_.go_on(real_now());
    sound_.resume(machine_now());
  }
  // The picture is dimmed while the game stands still, as in the window.
  tp_page_dim(reasons_.paused() ? kDimmedPercent : 100);
}

void WebPlatform::hold_for_sound(bool hold) {
  if (hold == held_for_sound_) return;
  held_for_sound_ = hold;
  if (hold) {
    clock_.stop(real_now());
  } else if (!paused_) {
    clock_.go_on(real_now());
  }
}

void WebPlatform::move_clock_on(Duration ahead) {
  if (!clock_.stopped()) clock_.move_on(ahead);
}

void WebPlatform::reading(const ReadMode& mode) {
  follow_pace(mode.kind);
  web_reading(mode);
  tp_page_reading(static_cast<int>(mode.kind));
}

void WebPlatform::follow_pace(ReadMode::Kind kind) {
  const int percent = kind == ReadMode::Kind::play ? pace_ : pace::kFull;
  if (percent != paced_.percent()) paced_.set_percent(percent, machine_now());
}

void WebPlatform::set_pace(int percent) {
  pace_ = std::clamp(percent, pace::kSlowest, pace::kFull);
  follow_pace(web_read_mode().kind);
}

void WebPlatform::set_palette(Palette palette) {
  palette_ = palette;
  // Every colour may have changed: the whole picture again.
  shown_version_.reset();
  show_if_changed();
}

// At a slower pace a tone lasts longer on the machine's time, at its own pitch.
void WebPlatform::start_tone(const Tone& tone) {
  if (ahead_) return;
  Tone sounded = tone;
  sounded.start = paced_.machine_time_of(tone.start);
  sounded.length = paced_.machine_time_of(tone.start + tone.length) - sounded.start;
  sound_.start_tone(sounded, machine_now());
}

void WebPlatform::silence(TimePoint at) {
  if (ahead_) return;
  sound_.silence(paced_.machine_time_of(at), machine_now());
}

}  // namespace tp
