#include "platform/web/web_platform.h"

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

double to_milliseconds(TimePoint t) {
  if (t == kNever) return std::numeric_limits<double>::infinity();
  return std::chrono::duration<double, std::milli>(t).count();
}

}  // namespace

void WebPlatform::attach(KeySink& keys, const PictureSource& picture) {
  keys_ = &keys;
  picture_ = &picture;
  shown_version_.reset();
}

TimePoint WebPlatform::now() {
  return std::chrono::duration_cast<Duration>(std::chrono::duration<double, std::milli>(tp_page_now_ms()));
}

void WebPlatform::take_keys() {
  std::array<char, kLongestKey> buffer{};
  for (;;) {
    int repeat = 0;
    const int length = tp_page_take_key(buffer.data(), kLongestKey, &repeat);
    if (length < 0) return;
    const KeyPress press = repeat ? KeyPress::repeat : KeyPress::first;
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
  stop_.reset();
  tp_page_waiting_for_key(0);
  throw MachineStop(stop.exit_status, stop.reason);
}

void WebPlatform::request_stop(int exit_status, std::string reason) { stop_ = Stop{exit_status, std::move(reason)}; }

void WebPlatform::sleep(TimePoint deadline, bool wake_on_key) {
  const TimePoint time = now();
  sound_.catch_up(time);
  show_if_changed();
  // While a tone sounds the page must get its samples ahead of time.
  const TimePoint wake = std::min(deadline, sound_.next_chunk_due(time));
  tp_page_sleep(to_milliseconds(wake), wake_on_key ? 1 : 0);
  stop_if_requested();
}

void WebPlatform::wait_until(TimePoint deadline) {
  stop_if_requested();
  while (now() < deadline) sleep(deadline, false);
  sound_.catch_up(now());
  take_keys();
}

void WebPlatform::wait_for_key() {
  stop_if_requested();
  key_delivered_ = false;
  take_keys();
  while (!key_delivered_) {
    tp_page_waiting_for_key(1);
    sleep(kNever, true);
    take_keys();
  }
  tp_page_waiting_for_key(0);
}

void WebPlatform::set_paused(bool paused) {
  if (paused) {
    sound_.pause(now());
  } else {
    sound_.resume(now());
  }
}

void WebPlatform::reading(const ReadMode& mode) {
  web_reading(mode);
  tp_page_reading(static_cast<int>(mode.kind));
}

void WebPlatform::set_palette(Palette palette) {
  palette_ = palette;
  // Every colour may have changed: the whole picture again.
  shown_version_.reset();
  show_if_changed();
}

void WebPlatform::start_tone(const Tone& tone) { sound_.start_tone(tone, now()); }

void WebPlatform::silence(TimePoint at) { sound_.silence(at, now()); }

}  // namespace tp
