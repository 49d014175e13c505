#include "platform/sdl/sdl_platform.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <optional>

#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sdl/x_event_wait.h"

namespace tp {
namespace {

constexpr char kHeadlessHint[] = "; run with --headless to play without a window";

// SDL picks these by itself when no display answers; they show nothing.
bool is_invisible_driver(const char* driver) {
  return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

bool driver_chosen_by_user() {
  const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
  return chosen && *chosen;
}

// The wave's height as a fraction of full scale for a volume of 0 to 100.
double wave_height(int volume) {
  constexpr double kLoudest = 0.5;
  return kLoudest * std::clamp(volume, 0, SdlPlatform::kMostVolume) / SdlPlatform::kMostVolume;
}

// Focus and the pointer leave the window's picture as it was.
bool window_lost_picture(Uint8 window_event) {
  switch (window_event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
      return true;
    default:
      return false;
  }
}

}  // namespace

struct SdlPlatform::Devices {
  std::optional<SdlWindow> window;
  std::optional<XEventWait> x_events;
  std::optional<SdlAudio> audio;
};

SdlPlatform::SdlPlatform(Options options)
    : options_(options), created_(std::chrono::steady_clock::now()), devices_(std::make_unique<Devices>()) {
  // Ctrl+C in the terminal stops the program as usual, not as a closed window.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    throw SdlUnavailable(std::string("no display to open a window on (") + SDL_GetError() + ")" + kHeadlessHint);
  }
  if (is_invisible_driver(SDL_GetCurrentVideoDriver()) && !driver_chosen_by_user()) {
    SDL_Quit();
    throw SdlUnavailable(std::string("no display to open a window on") + kHeadlessHint);
  }
  try {
    devices_->window.emplace(options_.fullscreen, options_.integer_scale, options_.present);
  } catch (const std::exception& failure) {
    SDL_Quit();
    throw SdlUnavailable(failure.what() + std::string(kHeadlessHint));
  }
  devices_->x_events.emplace(devices_->window->handle());
  refresh_ = std::chrono::duration_cast<Duration>(std::chrono::duration<double>(devices_->window->refresh_seconds()));
  SDL_StartTextInput();
  if (!options_.mute) {
    try {
      devices_->audio.emplace(wave_height(options_.volume), now());
    } catch (const std::exception& failure) {
      std::cerr << "trundlepaths: no sound device (" << failure.what() << "); the game plays on silently\n";
    }
  }
}

SdlPlatform::~SdlPlatform() {
  devices_->audio.reset();
  devices_->window.reset();
  SDL_Quit();
}

bool SdlPlatform::has_sound() const { return devices_->audio.has_value(); }

PresentWay SdlPlatform::present_way() const { return devices_->window->way(); }

void SdlPlatform::attach(KeySink& keys, const PictureSource& picture) {
  keys_ = &keys;
  picture_ = &picture;
  must_redraw_ = true;
}

TimePoint SdlPlatform::now() {
  return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - created_);
}

void SdlPlatform::press(const KeyString& key) {
  key_delivered_ = true;
  if (keys_) keys_->key_pressed(key);
}

void SdlPlatform::take(const void* raw) {
  const SDL_Event& event = *static_cast<const SDL_Event*>(raw);
  switch (event.type) {
    case SDL_QUIT:
      throw MachineStop(exit_status::kOk, "the window was closed");
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) throw MachineStop(exit_status::kOk, "the window was closed");
      if (window_lost_picture(event.window.event)) must_redraw_ = true;
      break;
    case SDL_AUDIODEVICEREMOVED:
      // A sound device unplugged mid-game: the game plays on silently, with
      // the same timing, as if there had been none.
      if (!event.adevice.iscapture && devices_->audio && event.adevice.which == devices_->audio->device()) {
        devices_->audio.reset();
        std::cerr << "trundlepaths: the sound device went away; the game plays on silently\n";
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      must_redraw_ = true;
      break;
    case SDL_KEYDOWN: {
      KeyDownMeaning meaning = meaning_of_key_down(event.key.keysym);
      // Holding Alt+Enter switches once, not to and fro with the key's repeat.
      if (meaning.toggle_fullscreen && !event.key.repeat) {
        devices_->window->toggle_fullscreen();
        must_redraw_ = true;
      }
      if (meaning.key) press(*meaning.key);
      break;
    }
    case SDL_TEXTINPUT:
      for (const KeyString& key : key_strings_of_text(event.text.text)) press(key);
      break;
    default:
      break;
  }
}

void SdlPlatform::take_events() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) take(&event);
}

TimePoint SdlPlatform::present_if_due(TimePoint now) {
  if (!picture_) return kNever;
  const PictureView view = picture_->picture();
  if (view.version == presented_version_ && !must_redraw_) return kNever;
  if (now < next_present_) return next_present_;
  const auto present_start = std::chrono::steady_clock::now();
  devices_->window->present(view, must_redraw_ ? PictureChanges::everything()
                                              : picture_->changes_since(presented_version_));
  time_presenting_ += std::chrono::steady_clock::now() - present_start;
  presented_version_ = view.version;
  ++presents_;
  must_redraw_ = false;
  next_present_ = now + refresh_;
  return kNever;
}

bool SdlPlatform::sleep_for_event(TimePoint until) {
  SDL_Event event;
  int got = 0;
  if (until == kNever) {
    got = SDL_WaitEvent(&event);
  } else {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - now()).count();
    const int timeout_ms = static_cast<int>(std::max<std::int64_t>(left, 1));
    if (devices_->x_events && devices_->x_events->usable()) {
      if (!devices_->x_events->sleep(timeout_ms)) return false;
      take_events();
      return true;
    }
    got = SDL_WaitEventTimeout(&event, timeout_ms);
  }
  if (got) take(&event);
  return got != 0;
}

void SdlPlatform::wait_until(TimePoint deadline) {
  // Asking the X server for events costs a round of calls each time, and SDL
  // has just asked when a sleep ends with none; so only after an event.
  bool look_for_events = true;
  for (;;) {
    if (look_for_events) take_events();
    const TimePoint time = now();
    const TimePoint present_due = present_if_due(time);
    if (time >= deadline) return;
    look_for_events = sleep_for_event(std::min(deadline, present_due));
  }
}

void SdlPlatform::wait_for_key() {
  key_delivered_ = false;
  for (;;) {
    take_events();
    const TimePoint present_due = present_if_due(now());
    if (key_delivered_) return;
    sleep_for_event(present_due);
  }
}

void SdlPlatform::start_tone(const Tone& tone) {
  if (devices_->audio) devices_->audio->start_tone(tone, now());
}

void SdlPlatform::silence(TimePoint at) {
  if (devices_->audio) devices_->audio->silence(at);
}

}  // namespace tp
