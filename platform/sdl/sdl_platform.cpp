#include "platform/sdl/sdl_platform.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <optional>
#include <stdexcept>

#include "platform/sdl/quiet_stderr.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_pads.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sdl/sound_device.h"
#include "platform/sdl/window_fit.h"
#include "platform/sdl/x_display_faults.h"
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

// The settings as the machine can take them, whatever the caller gave.
WindowSettings within_limits(WindowSettings settings) {
  settings.volume = volume_scale::within(settings.volume);
  settings.pace = std::clamp(settings.pace, pace::kSlowest, pace::kFull);
  settings.window_width = std::clamp(settings.window_width, WindowSettings::kSmallestWidth, WindowSettings::kLargestSide);
  settings.window_height =
      std::clamp(settings.window_height, WindowSettings::kSmallestHeight, WindowSettings::kLargestSide);
  return settings;
}

// Another thread's event wakes a sleep on the X connection a moment before
// SDL puts it in the queue, so now and then the sleep finds the queue still
// empty and would sleep on past it; it ends after this long at the latest.
constexpr int kLongestQuietSleep_ms = 1000;

// How long the clock stands still at most for a sound device to get going.
constexpr std::chrono::milliseconds kLongestSoundHold{1000};

// SDL reads a pad's state only as it looks for events, and a pad wakes no
// sleep: while one is there, a wait looks this often.
constexpr std::chrono::milliseconds kPadLookEvery{16};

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

// The display libraries SDL tries in turn write their own complaints to
// stderr when they find no server (Wayland's about XDG_RUNTIME_DIR); the
// machine says it in its own one line.
bool init_video_quietly() {
  QuietStderr quiet;
  return SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
}

}  // namespace

struct SdlPlatform::Devices {
  // First in, last out: it must see the display from SDL's opening to its closing.
  std::optional<XDisplayFaults> faults;
  std::optional<SdlWindow> window;
  std::optional<XEventWait> x_events;
  // Made once SDL is up, and gone before it goes.
  std::optional<SoundDevice> sound;
  std::optional<SdlPads> pads;
};

SdlPlatform::SdlPlatform(Options options, Report report)
    : options_(std::move(options)),
      report_(report ? std::move(report) : [](const std::string& line) { std::cerr << line << '\n'; }),
      created_(std::chrono::steady_clock::now()),
      devices_(std::make_unique<Devices>()),
      pause_(options_.settings.focus_pause),
      current_(within_limits(options_.settings)) {
  // Ctrl+C in the terminal stops the program as usual, not as a closed window.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  devices_->faults.emplace();
  if (!init_video_quietly()) {
    throw SdlUnavailable(std::string("no display to open a window on (") + SDL_GetError() + ")" + kHeadlessHint);
  }
  if (is_invisible_driver(SDL_GetCurrentVideoDriver()) && !driver_chosen_by_user()) {
    SDL_Quit();
    throw SdlUnavailable(std::string("no display to open a window on") + kHeadlessHint);
  }
  // A remembered size larger than the screen (another screen's, or written
  // by hand) is cut to what this one can show.
  if (const auto room = usable_screen_area()) {
    const WindowSize fitted = fitted_to({current_.window_width, current_.window_height}, *room);
    current_.window_width = fitted.width;
    current_.window_height = fitted.height;
  }
  try {
    devices_->window.emplace(current_.fullscreen, current_.integer_scale, current_.window_width,
                             current_.window_height, options_.present, report_);
  } catch (const std::exception& failure) {
    SDL_Quit();
    throw SdlUnavailable(failure.what() + std::string(kHeadlessHint));
  }
  devices_->faults->watch(devices_->window->sdl_window());
  give_window_manners(devices_->window->sdl_window(), options_.icon);
  pointer_.set_fullscreen(current_.fullscreen);
  devices_->x_events.emplace(devices_->window->sdl_window());
  devices_->pads.emplace();
  refresh_ = std::chrono::duration_cast<Duration>(std::chrono::duration<double>(devices_->window->refresh_seconds()));
  SDL_StartTextInput();
  devices_->sound.emplace(
      clock_, [this] { return real_now(); }, current_.volume, current_.mute, report_);
  devices_->sound->open_at_start();
}

SdlPlatform::~SdlPlatform() {
  devices_->sound.reset();
  devices_->pads.reset();
  const std::optional<DisplayLost>& fault = devices_->faults->fault();
  if (fault && fault->loss != DisplayLoss::request_refused) {
    // A window that is gone cannot be said goodbye to: SDL would wait for
    // ever for the server's word that it closed, and on a server that went
    // away, closing SDL's second connection makes Xlib end the process. The
    // process ends soon after this, and the system takes back what is left.
    devices_->window->abandon();
    return;
  }
  devices_->window.reset();
  SDL_Quit();
}

bool SdlPlatform::has_sound() const { return devices_->sound->has_sound(); }

PresentWay SdlPlatform::present_way() const { return devices_->window->way(); }

void SdlPlatform::attach(KeySink& keys, const PictureSource& picture) {
  keys_ = &keys;
  picture_ = &picture;
  must_redraw_ = true;
}

TimePoint SdlPlatform::real_now() const {
  return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - created_);
}

TimePoint SdlPlatform::now() { return game_time(real_now()); }

bool SdlPlatform::key_waiting() const { return keys_ && keys_->has_waiting_key(); }

void SdlPlatform::press(const KeyString& key) {
  // Keys typed while the game is paused are not given to it: a recording of
  // the game has nothing to say about the pause.
  if (pause_.paused()) return;
  hold_for_sound_once();
  key_delivered_ = true;
  if (keys_) keys_->key_pressed(key);
}

void SdlPlatform::press_typed(const KeyString& key) { press(current_.keys.given(key, reading_)); }

void SdlPlatform::changed() {
  if (settings_changed_) settings_changed_(current_);
}

void SdlPlatform::follow_pause() {
  const bool paused = pause_.paused();
  if (paused != shown_paused_) {
    shown_paused_ = paused;
    title_.set_paused(paused);
    tidy_title(real_now());
    must_redraw_ = true;
  }
  follow_clock();
}

void SdlPlatform::follow_clock() {
  const bool stopped = pause_.paused() || sound_hold_ends_.has_value();
  if (stopped == clock_.stopped()) return;
  const TimePoint real = real_now();
  const TimePoint game = clock_.game_time(real);
  if (stopped) {
    clock_.stop(real);
    devices_->sound->pause(game);
  } else {
    clock_.go_on(real);
    devices_->sound->resume(game);
  }
}

void SdlPlatform::hold_for_sound_once() {
  if (!first_key_or_tone_) return;
  first_key_or_tone_ = false;
  if (!devices_->sound->starting()) return;
  sound_hold_ends_ = real_now() + kLongestSoundHold;
  follow_clock();
}

void SdlPlatform::end_hold_if_due(TimePoint real) {
  if (!sound_hold_ends_ || (real < *sound_hold_ends_ && devices_->sound->starting())) return;
  sound_hold_ends_.reset();
  follow_clock();
}

void SdlPlatform::take_hotkey(Hotkey hotkey) {
  switch (hotkey) {
    case Hotkey::fullscreen:
      devices_->window->toggle_fullscreen();
      current_.fullscreen = devices_->window->fullscreen();
      pointer_.set_fullscreen(current_.fullscreen);
      must_redraw_ = true;
      changed();
      break;
    case Hotkey::pause:
      pause_.toggle_by_hand();
      follow_pause();
      break;
    case Hotkey::mute:
      current_.mute = !current_.mute;
      devices_->sound->set_volume(current_.volume, current_.mute);
      changed();
      note_in_title(mute_note(current_.mute));
      break;
    case Hotkey::volume_up:
    case Hotkey::volume_down:
      if (const int volume = stepped_volume(current_.volume, hotkey); volume != current_.volume) {
        current_.volume = volume;
        devices_->sound->set_volume(current_.volume, current_.mute);
        changed();
      }
      // Also at the end of the scale: the player sees that it is the end.
      note_in_title(volume_note(current_.volume, current_.mute));
      break;
    case Hotkey::palette:
      current_.palette = next_palette(current_.palette);
      must_redraw_ = true;
      changed();
      note_in_title("palette " + std::string(name_of(current_.palette)));
      break;
    case Hotkey::screenshot:
      if (screenshot_ && picture_) screenshot_(shown(picture_->picture()));
      break;
  }
}

void SdlPlatform::reading(const ReadMode& mode) {
  reading_ = mode.kind;
  const int percent = mode.kind == ReadMode::Kind::play ? current_.pace : pace::kFull;
  if (percent != paced_.percent()) paced_.set_percent(percent, clock_.game_time(real_now()));
  devices_->pads->reading(mode);
  title_.set_choice(devices_->pads->choice_words());
}

void SdlPlatform::follow_pad(const PadDoes& does) {
  for (const KeyString& key : does.keys) press(key);
  if (does.toggle_pause) take_hotkey(Hotkey::pause);
  pause_.set_pad_missing(devices_->pads->missing());
  follow_pause();
  title_.set_choice(devices_->pads->choice_words());
}

void SdlPlatform::take_window_event(const SDL_Event& window_event) {
  const SDL_WindowEvent& event = window_event.window;
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      throw MachineStop(exit_status::kOk, "the window was closed");
    case SDL_WINDOWEVENT_FOCUS_LOST:
      pause_.focus_lost();
      follow_pause();
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      pause_.focus_gained();
      follow_pause();
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      // A window made larger than any screen can show (from outside: the
      // display server takes any size) goes back to the largest that fits,
      // so that its picture's buffers stay what a screen can show.
      if (const auto screen = largest_screen(); screen && !devices_->window->fullscreen()) {
        const WindowSize fitted = fitted_to({event.data1, event.data2}, *screen);
        if (fitted != WindowSize{event.data1, event.data2}) {
          SDL_SetWindowSize(devices_->window->sdl_window(), fitted.width, fitted.height);
          break;
        }
      }
      // Only the window's own size is kept, not the screen's in fullscreen.
      if (!devices_->window->fullscreen() &&
          (event.data1 != current_.window_width || event.data2 != current_.window_height)) {
        current_.window_width = event.data1;
        current_.window_height = event.data2;
        changed();
      }
      break;
    default:
      break;
  }
  if (window_lost_picture(event.event)) must_redraw_ = true;
}

void SdlPlatform::take_key_down(const SDL_Event& key_event) {
  const SDL_KeyboardEvent& event = key_event.key;
  const KeyDownMeaning meaning = meaning_of_key_down(event.keysym);
  if (meaning.hotkey) {
    held_keys_.admit_key_down(KeyPress::hotkey, false);
    // Holding a hotkey acts once, not to and fro with the key's repeat.
    if (!event.repeat) take_hotkey(*meaning.hotkey);
    return;
  }
  const KeyPress press_kind = event.repeat ? KeyPress::repeat : KeyPress::first;
  if (held_keys_.admit_key_down(press_kind, key_waiting()) && meaning.key) press_typed(*meaning.key);
}

void SdlPlatform::take(const SDL_Event& event) {
  if (devices_->sound->take(event)) return;
  if (const std::optional<PadDoes> does = devices_->pads->take(event, real_now())) {
    follow_pad(*does);
    return;
  }
  switch (event.type) {
    case SDL_QUIT:
      throw MachineStop(exit_status::kOk, "the window was closed");
    case SDL_WINDOWEVENT:
      take_window_event(event);
      break;
    case SDL_SYSWMEVENT:
      devices_->faults->take(event.syswm.msg);
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      must_redraw_ = true;
      break;
    case SDL_MOUSEMOTION:
      pointer_.moved(real_now());
      break;
    case SDL_KEYDOWN:
      take_key_down(event);
      break;
    case SDL_TEXTINPUT:
      if (held_keys_.admit_text(key_waiting())) {
        for (const KeyString& key : key_strings_of_text(event.text.text)) press_typed(key);
      }
      break;
    default:
      break;
  }
}

void SdlPlatform::take_events() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    take(event);
    stop_if_display_lost();
  }
}

void SdlPlatform::stop_if_display_lost() const {
  if (const std::optional<DisplayLost>& fault = devices_->faults->fault()) throw *fault;
}

TimePoint SdlPlatform::present_if_due(TimePoint now) {
  if (!picture_) return kNever;
  PictureView view = picture_->picture();
  if (view.version == presented_version_ && !must_redraw_) return kNever;
  if (now < next_present_) return next_present_;
  view = shown(view);
  if (pause_.paused()) {
    for (Rgb& colour : shown_palette_) colour = dimmed(colour);
  }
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

PictureView SdlPlatform::shown(PictureView view) {
  shown_palette_.assign(view.palette.begin(), view.palette.end());
  show_in(current_.palette, shown_palette_, view.width);
  view.palette = shown_palette_;
  return view;
}

TimePoint SdlPlatform::tidy_pointer(TimePoint real) {
  const bool shown = pointer_.shown(real);
  if (shown != pointer_shown_) {
    show_pointer(shown);
    pointer_shown_ = shown;
  }
  return pointer_.next_change(real);
}

void SdlPlatform::note_in_title(std::string note, Duration shown_for) {
  const TimePoint real = real_now();
  title_.note(std::move(note), real, shown_for);
  tidy_title(real);
}

TimePoint SdlPlatform::tidy_title(TimePoint real) {
  std::string text = title_.text(real);
  if (text != shown_title_) {
    SDL_SetWindowTitle(devices_->window->sdl_window(), text.c_str());
    shown_title_ = std::move(text);
  }
  return title_.next_change(real);
}

bool SdlPlatform::sleep_for_event(TimePoint until) {
  SDL_Event event;
  int got = 0;
  const bool on_x = devices_->x_events && devices_->x_events->usable();
  if (until == kNever) {
    // SDL's own endless wait sleeps on through the X server going away; a
    // sleep on the connection wakes when it breaks.
    if (on_x) return devices_->x_events->sleep(kLongestQuietSleep_ms);
    got = SDL_WaitEvent(&event);
  } else {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - real_now()).count();
    const int timeout_ms = static_cast<int>(std::max<std::int64_t>(left, 1));
    // The caller takes the events that woke it.
    if (on_x) return devices_->x_events->sleep(timeout_ms);
    got = SDL_WaitEventTimeout(&event, timeout_ms);
  }
  if (got) take(event);
  return got != 0;
}

// The waits run on real time: the display and the pointer go on while the
// game's clock stands still, and a game deadline is due at its real time.
void SdlPlatform::serve(TimePoint deadline, bool for_key) {
  // Asking the X server for events costs a round of calls each time, and SDL
  // has just asked when a sleep ends with none; so only after an event.
  bool look_for_events = true;
  for (;;) {
    if (look_for_events) take_events();
    devices_->sound->take_outcome();
    TimePoint real = real_now();
    end_hold_if_due(real);
    if (real >= devices_->pads->next_due()) {
      follow_pad(devices_->pads->tick(real));
      real = real_now();
    }
    const TimePoint present_due = present_if_due(real);
    const TimePoint pointer_due = tidy_pointer(real);
    const TimePoint title_due = tidy_title(real);
    stop_if_display_lost();
    if (for_key ? key_delivered_ : game_time(real) >= deadline) return;
    const bool pads = devices_->pads->any();
    const TimePoint pad_due = pads ? std::min(devices_->pads->next_due(), real + kPadLookEvery) : kNever;
    const TimePoint hold_due = sound_hold_ends_.value_or(kNever);
    look_for_events =
        sleep_for_event(std::min({real_time_of(deadline), present_due, pointer_due, title_due, pad_due, hold_due})) ||
        pads;
  }
}

void SdlPlatform::wait_until(TimePoint deadline) { serve(deadline, false); }

void SdlPlatform::wait_for_key() {
  key_delivered_ = false;
  serve(kNever, true);
}

// The sound runs on the machine's time: at a slower pace a tone lasts longer,
// at its own pitch.
void SdlPlatform::start_tone(const Tone& tone) {
  // Held before the tone is given: a tone begun a moment before the clock
  // stops sounds whole when it goes on.
  hold_for_sound_once();
  Tone sounded = tone;
  sounded.start = paced_.machine_time_of(tone.start);
  sounded.length = paced_.machine_time_of(tone.start + tone.length) - sounded.start;
  devices_->sound->start_tone(sounded);
}

void SdlPlatform::silence(TimePoint at) { devices_->sound->silence(paced_.machine_time_of(at)); }

}  // namespace tp
