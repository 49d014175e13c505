#include "app/remembered_settings.h"

#include <gtest/gtest.h>

#include "app/settings.h"

namespace tp {
namespace {

WindowSettings in_file() {
  WindowSettings file;
  file.volume = 70;
  file.window_width = 1200;
  file.window_height = 900;
  return file;
}

WindowSettings current_of(const WindowSettings& s) {
  return {s.volume, s.mute, s.fullscreen, s.integer_scale, s.focus_pause, s.window_width, s.window_height, s.pace, s.palette, s.keys};
}

// The run's options say --volume 20 --fullscreen --no-focus-pause.
WindowSettings run_with_options() {
  Options options;
  options.volume = 20;
  options.fullscreen = true;
  options.no_focus_pause = true;
  // The options are laid over the file's settings: the volume becomes 20 instead of 70, while the
  // window stays 1200 by 900.
  return current_of(settings_for_run(in_file(), options));
}

TEST(RememberedSettings, OptionsOfTheRunAreNotRemembered) {
  RememberedSettings remembered(in_file(), run_with_options());
  EXPECT_EQ(remembered.after(run_with_options()), in_file());
}

// One change by the player: change edits the settings of the running window, expected edits the
// file's settings in the same way. The members are plain function pointers, so the lambdas given
// for them cannot capture anything.
struct ChangeCase {
  const char* name;
  void (*change)(WindowSettings&);
  void (*expected)(WindowSettings&);
};

class RememberedChange : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(RememberedChange, WhatThePlayerChangesIsKeptAndNothingElse) {
  RememberedSettings remembered(in_file(), run_with_options());
  WindowSettings now = run_with_options();
  GetParam().change(now);
  WindowSettings expected = in_file();
  GetParam().expected(expected);
  // For Mute the run plays at volume 20, but the result must keep the file's 70 and differ only in
  // mute. For VolumeDown the player goes from 20 to 10, and 10 replaces the 70.
  EXPECT_EQ(remembered.after(now), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, RememberedChange,
    ::testing::Values(
        ChangeCase{"VolumeDown", [](WindowSettings& c) { c.volume = 10; },
                   [](WindowSettings& s) { s.volume = 10; }},
        ChangeCase{"Mute", [](WindowSettings& c) { c.mute = true; }, [](WindowSettings& s) { s.mute = true; }},
        ChangeCase{"NextPalette", [](WindowSettings& c) { c.palette = Palette::contrast; },
                   [](WindowSettings& s) { s.palette = Palette::contrast; }},
        // Alt+Enter out of a fullscreen the command line asked for.
        ChangeCase{"LeaveFullscreen", [](WindowSettings& c) { c.fullscreen = false; },
                   [](WindowSettings& s) { s.fullscreen = false; }},
        ChangeCase{"Resized", [](WindowSettings& c) { c.window_width = 640; },
                   [](WindowSettings& s) {
                     s.window_width = 640;
                     s.window_height = 900;
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RememberedSettings, ChangesAddUpOverTheRunAndAChangeBackIsKept) {
  const WindowSettings file = in_file();
  RememberedSettings remembered(file, current_of(file));
  WindowSettings now = current_of(file);
  now.volume = 60;
  // The result is not needed here, but the call is: it makes 60 the value that the next call
  // compares with.
  remembered.after(now);
  now.mute = true;
  remembered.after(now);
  // Back to the volume the run began with. A comparison with the start alone would see no change
  // and keep 60; compared with the previous call, 70 is a new change.
  now.volume = 70;
  const WindowSettings& kept = remembered.after(now);
  EXPECT_EQ(kept.volume, 70);
  EXPECT_TRUE(kept.mute);
}

// One type from the file to the window: a run without options hands the
// window every setting of the file as it is.
TEST(WindowOptions, CarryEverySetting) {
  WindowSettings s;
  s.volume = 30;
  s.mute = true;
  s.fullscreen = true;
  s.integer_scale = true;
  s.focus_pause = false;
  s.window_width = 800;
  s.window_height = 600;
  // Default options override nothing, so each value set above must come through.
  const WindowSettings window = settings_for_run(s, Options{});
  EXPECT_EQ(window.volume, 30);
  EXPECT_TRUE(window.mute);
  EXPECT_TRUE(window.fullscreen);
  EXPECT_TRUE(window.integer_scale);
  EXPECT_FALSE(window.focus_pause);
  EXPECT_EQ(window.window_width, 800);
  EXPECT_EQ(window.window_height, 600);
}

}  // namespace
}  // namespace tp
