#pragma once

#include <cstdint>

// The page's side of the web machine, written in JavaScript
// (page_library.js). Times are in milliseconds: the sleep's on the page's
// real clock (performance.now()), the sound's on the game's clock, which
// stands still while the game is paused or the page hidden.
extern "C" {

// Sleeps until the deadline, or until a key or a request from the page
// arrives when `wake_on_key` is set. A deadline of infinity waits for a key
// or a request alone, with no timer; so does the game while it stands still.
void tp_page_sleep(double deadline_ms, int wake_on_key);
// The oldest key the page has taken, copied into `out`: its length, or -1
// when no key is waiting. `repeat` says whether it is a held key's repeat.
int tp_page_take_key(char* out, int capacity, int* repeat);
// A changed picture for the page to draw at its next frame: all of it when
// `area_count` is 0, else only inside the areas, four numbers each (left,
// top, right, bottom).
void tp_page_show(const std::uint8_t* pixels, int width, int height, const std::uint8_t* palette_rgb,
                  int palette_size, const int* areas, int area_count);
// The sample rate of the page's sound, or 0 while it has none yet.
int tp_page_sound_rate();
// Rendered sound, sample `first_sample` of a timeline onwards, the first
// sample belonging to the game time `first_ms`. Consecutive chunks of one
// timeline join sample to sample; the page puts game time on its sound clock.
void tp_page_play(const std::int16_t* samples, int count, double first_sample, int timeline, double first_ms);
// A tone the game started, for tools that check the sound.
void tp_page_tone(double frequency_hz, double start_ms, double length_ms);
// The picture's brightness in percent: 100, or dimmed while the game stands still.
void tp_page_dim(int percent);
// What the game is doing, for the page's status and for tests.
void tp_page_waiting_for_key(int waiting);
// What the game reads from now on: ReadMode::Kind by its number, as
// reading.js names them.
void tp_page_reading(int kind);
// The program ended (or stopped, for the reason given); a key starts it again.
void tp_page_game_over(const char* reason);
}
