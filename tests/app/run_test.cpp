#include "app/run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ways/palettes.h"
#include "replay/replay_file.h"
#include "services/quoted_text.h"
#include "services/screen.h"
#include "services/machine_stop.h"
#include "tests/support/png_file.h"
#include "tests/support/temp_folder.h"
#include "tests/app/scripted_player.h"

namespace tp {
namespace {

namespace fs = std::filesystem;

// Runs the program in-process, as the command line would, in a folder of its own.
class Run : public ::testing::Test {
 protected:
  // Runs with the given arguments; the player's script, if any, plays on the
  // headless machine.
  int run(std::vector<std::string> args, std::optional<std::vector<testing::Answer>> script = std::nullopt) {
    // The views point into args, which is held by value and outlives the call to run_command_line.
    std::vector<std::string_view> views(args.begin(), args.end());
    // A test may run the program several times, and each check must see only the latest run.
    // outcome_ is not cleared here: it keeps the former outcome until the second hook replaces it.
    out_.str("");
    err_.str("");
    started_ = false;
    RunHooks hooks;
    // That this hook was called is the proof that the game was reached, which RefusedFiles checks
    // through started_. Without a script no key is pressed, and a run without a replay stops at
    // its first key wait.
    hooks.before_headless_game = [&](HeadlessPlatform& platform) {
      started_ = true;
      if (script) testing::play_script(platform, *script);
    };
    hooks.after_headless_game = [&](const HeadlessOutcome& outcome) { outcome_ = outcome; };
    return run_command_line(views, out_, err_, hooks);
  }

  testing::TempFolder temp_;
  std::ostringstream out_, err_;
  bool started_ = false;
  HeadlessOutcome outcome_;
};

TEST_F(Run, WithNoKeysTheRunStopsAtTheFirstKeyWaitAndSavesTheStartScreen) {
  EXPECT_EQ(run({"--headless", "--screenshot", temp_.path("start.png")}), 0);
  EXPECT_EQ(out_.str(), "stopped: waiting for a key; reads 0; game time 0.000 s\n");
  EXPECT_EQ(err_.str(), "");
  const testing::ReadPng png = testing::read_png(temp_.path("start.png"));
  ASSERT_TRUE(png.ok);
  EXPECT_EQ(png.width, outcome_.width);
  EXPECT_EQ(png.height, 200);
  EXPECT_EQ(png.pixels, outcome_.pixels);
  EXPECT_EQ(png.palette, outcome_.palette);
  // The one file is start.png itself.
  EXPECT_EQ(temp_.files(), 1u) << "no temporary file is left";
}

// The exact PNG keeps the game's colour numbers; its palette chunk holds the
// colours the palette shows them in, on the graphics screen only.
TEST_F(Run, AScreenshotWithAPaletteKeepsTheColourNumbersAndShowsThePalettesColours) {
  const std::string keys = temp_.path("keys.txt");
  std::ofstream(keys) << kReplayHeader << "\n0 y\n";
  ASSERT_EQ(run({"--headless", "--replay", keys, "--screenshot", temp_.path("game.png")}), 0);
  const HeadlessOutcome game = outcome_;
  ASSERT_EQ(game.width, Screen::kGraphicsWidth) << "the title, on the graphics screen";
  for (const Palette palette : kPalettes) {
    const std::string shot = temp_.path((std::string(name_of(palette)) + ".png").c_str());
    ASSERT_EQ(run({"--headless", "--replay", keys, "--palette", std::string(name_of(palette)), "--screenshot", shot}),
              0);
    EXPECT_EQ(outcome_.pixels, game.pixels) << "the game's picture is the same: " << name_of(palette);
    const testing::ReadPng png = testing::read_png(shot);
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.pixels, game.pixels) << name_of(palette);
    std::vector<Rgb> expected = game.palette;
    if (const auto colours = colours_of(palette)) std::copy(colours->begin(), colours->end(), expected.begin());
    EXPECT_EQ(png.palette, expected) << name_of(palette);
  }
  // The text screen of the first question keeps its colours.
  ASSERT_EQ(run({"--headless", "--screenshot", temp_.path("text.png")}), 0);
  const std::vector<Rgb> text_colours = outcome_.palette;
  ASSERT_EQ(run({"--headless", "--palette", "contrast", "--screenshot", temp_.path("text-contrast.png")}), 0);
  EXPECT_EQ(testing::read_png(temp_.path("text-contrast.png")).palette, text_colours);
}

TEST_F(Run, TheSummaryNamesTheReasonTheReadsAndTheGameTime) {
  EXPECT_EQ(run({"--headless"}, testing::short_game()), 0);
  // regex_match must cover the whole text, so a second line or a stray word on the stream fails
  // too.
  const std::regex summary(R"(stopped: the program ended; reads (\d+); game time (\d+\.\d{3}) s\n)");
  std::smatch match;
  const std::string out = out_.str();
  ASSERT_TRUE(std::regex_match(out, match, summary)) << out;
  EXPECT_EQ(std::stoull(match[1]), outcome_.reads);
  // The summary has three decimals, so a rounded time is at most half a millisecond off. Cutting
  // instead of rounding could fail here: 1.2349 s shown as 1.234 is 0.0009 off.
  EXPECT_NEAR(std::stod(match[2]), to_seconds(outcome_.game_time), 0.0005);
  EXPECT_GT(outcome_.reads, 10u);
}

// The script presses "q" four seconds after its sixth answer, so a limit of 1.5 s falls before the
// game can end by itself.
TEST_F(Run, TheTimeLimitStopsTheRunWithStatus3AndItsOutputsWritten) {
  EXPECT_EQ(run({"--headless", "--max-time", "1.5", "--wav", temp_.path("s.wav"), "--screenshot", temp_.path("s.png")},
                testing::short_game()),
            exit_status::kTimeLimit);
  EXPECT_EQ(outcome_.game_time, std::chrono::milliseconds(1500));
  EXPECT_EQ(out_.str().rfind("stopped: the time limit passed; reads ", 0), 0u) << out_.str();
  EXPECT_NE(out_.str().find("; game time 1.500 s"), std::string::npos) << out_.str();
  EXPECT_EQ(err_.str(), "trundlepaths: the time limit passed\n");
  EXPECT_TRUE(testing::read_png(temp_.path("s.png")).ok);
  // A header of 44 bytes, then 1.5 s at 48,000 samples a second, which is 72,000 samples of two
  // bytes: 144,044 bytes. It is a lower bound because a tone still sounding at the stop carries
  // the track past it.
  EXPECT_GE(testing::read_text(temp_.path("s.wav")).size(), 44u + 2u * 72'000u);
}

TEST_F(Run, TheSoundTrackHoldsTheWholeRunAtTheGamesTimes) {
  EXPECT_EQ(run({"--headless", "--wav", temp_.path("game.wav")}, testing::short_game()), 0);
  ASSERT_FALSE(outcome_.tones.empty());
  const std::string wav = testing::read_text(temp_.path("game.wav"));
  // The track lasts until the game's end or the end of the last tone, whichever is later.
  TimePoint end = outcome_.game_time;
  for (const Tone& tone : outcome_.tones) end = std::max(end, tone.start + tone.length);
  const auto samples = static_cast<std::size_t>(std::llround(to_seconds(end) * 48'000));
  EXPECT_EQ(wav.size(), 44 + 2 * samples);

  // Silence up to the first tone, sound within it.
  const auto sample = [&](std::size_t i) {
    // Samples are 16 bits, low byte first. The unsigned casts keep a low byte of 0x80 or more from
    // spreading its sign into the high one; the last cast gives the sign back. The bytes 0x18 0xFC
    // make 0xFC18, which is -1000.
    return static_cast<std::int16_t>(static_cast<unsigned char>(wav[44 + 2 * i]) |
                                     static_cast<unsigned char>(wav[45 + 2 * i]) << 8);
  };
  const auto first = static_cast<std::size_t>(to_seconds(outcome_.tones.front().start) * 48'000);
  // The start is cut down to a whole sample, so the sample just before it is left unchecked: for a
  // tone at 0.5 s, first is 24,000 and the silence is checked up to 23,998.
  for (std::size_t i = 0; i + 1 < first; ++i) ASSERT_EQ(sample(i), 0) << i;
  int loud = 0;
  const auto length = static_cast<std::size_t>(to_seconds(outcome_.tones.front().length) * 48'000);
  for (std::size_t i = first; i < first + length; ++i) loud += std::abs(sample(i)) > 1000;
  // Half the samples are enough, since a wave may pass through quiet values within a tone.
  EXPECT_GT(loud, static_cast<int>(length / 2));
}

// Stopped inside the speaker's wait, the machine holds the next tone, queued
// to start when the sounding one ends; it never sounds, so neither the
// outcome nor the sound track has it.
TEST_F(Run, ATimeLimitInsideTheWaitForATuneToneLeavesTheQueuedToneOut) {
  const std::string replay = std::string(TP_TEST_DATA) + "/e2e/window/sound/six_beeps_then_quit.replay";
  for (const char* limit : {"1.0", "2.0"}) {
    EXPECT_EQ(run({"--headless", "--replay", replay, "--max-time", limit, "--wav", temp_.path("s.wav")}),
              exit_status::kTimeLimit);
    ASSERT_FALSE(outcome_.tones.empty());
    const Tone& last = outcome_.tones.back();
    EXPECT_LE(last.start, outcome_.game_time) << limit;
    EXPECT_GT(last.start + last.length, outcome_.game_time) << limit << ": the last tone still sounds at the stop";
    const auto samples = static_cast<std::size_t>(std::llround(to_seconds(last.start + last.length) * 48'000));
    EXPECT_EQ(testing::read_text(temp_.path("s.wav")).size(), 44 + 2 * samples) << limit;
    fs::remove(temp_.path("s.wav"));
  }
}

TEST_F(Run, ARecordedRunReplaysToTheSamePictureSoundAndSummary) {
  const std::string keys = temp_.path("keys.txt");
  ASSERT_EQ(run({"--headless", "--record", keys, "--screenshot", temp_.path("a.png"), "--wav", temp_.path("a.wav")},
                testing::short_game()),
            0);
  // A copy is needed, since the second run overwrites outcome_; replayed below can be a reference
  // because no run comes between it and its checks.
  const HeadlessOutcome played = outcome_;
  const std::string recorded_summary = out_.str();
  const std::string text = testing::read_text(keys);
  ASSERT_EQ(text.rfind("trundlepaths replay 1\n", 0), 0u);
  EXPECT_NE(text.find(" right\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" up\n"), std::string::npos) << text;
  EXPECT_FALSE(played.tones.empty()) << "the ball should have hit a wall or the rating played a tune";

  // No script is passed, so the keys can come only from the recording.
  ASSERT_EQ(run({"--headless", "--replay", keys, "--screenshot", temp_.path("b.png"), "--wav", temp_.path("b.wav")}), 0);
  const HeadlessOutcome& replayed = outcome_;
  EXPECT_EQ(out_.str(), recorded_summary);
  EXPECT_EQ(replayed.exit_status, played.exit_status);
  EXPECT_EQ(replayed.reason, played.reason);
  EXPECT_EQ(replayed.reads, played.reads);
  EXPECT_EQ(replayed.width, played.width);
  EXPECT_EQ(replayed.pixels, played.pixels);
  EXPECT_EQ(replayed.game_time, played.game_time);
  // The loop indexes both lists with one counter, so different sizes must end the test here.
  ASSERT_EQ(replayed.tones.size(), played.tones.size());
  for (std::size_t i = 0; i < played.tones.size(); ++i) {
    EXPECT_EQ(replayed.tones[i].frequency_hz, played.tones[i].frequency_hz) << "tone " << i;
    EXPECT_EQ(replayed.tones[i].divisor, played.tones[i].divisor) << "tone " << i;
    EXPECT_EQ(replayed.tones[i].start, played.tones[i].start) << "tone " << i;
    EXPECT_EQ(replayed.tones[i].length, played.tones[i].length) << "tone " << i;
  }
  EXPECT_EQ(testing::read_text(temp_.path("a.png")), testing::read_text(temp_.path("b.png")));
  EXPECT_EQ(testing::read_text(temp_.path("a.wav")), testing::read_text(temp_.path("b.wav")));

  // Recorded again from the replay, the keys are the same.
  ASSERT_EQ(run({"--headless", "--replay", keys, "--record", temp_.path("again.txt")}), 0);
  EXPECT_EQ(testing::read_text(temp_.path("again.txt")), testing::read_text(keys));
  EXPECT_EQ(testing::read_text(keys), text) << "the replay left its file as it was";
}

// A recording whose folder is removed during the run is lost whole: found at
// the next key it writes, or at the end when no key comes after.
TEST_F(Run, ARecordingWhoseFolderIsRemovedIsToldAsLostAndGivesStatus5) {
  const std::string note = "the recording " + quoted_path(temp_.path("keep/keys.txt")) +
                           " is lost: it or its folder was removed during the run";
  for (const bool before_the_keys : {true, false}) {
    fs::create_directory(temp_.path("keep"));
    const std::vector<std::string> args = {"--headless", "--record", temp_.path("keep/keys.txt")};
    const std::vector<std::string_view> views(args.begin(), args.end());
    std::ostringstream out, err;
    RunHooks hooks;
    hooks.before_headless_game = [&](HeadlessPlatform& platform) {
      if (before_the_keys) fs::remove_all(temp_.path("keep"));
      testing::play_script(platform, testing::short_game());
    };
    hooks.after_headless_game = [&](const HeadlessOutcome&) { fs::remove_all(temp_.path("keep")); };
    EXPECT_EQ(run_command_line(views, out, err, hooks), exit_status::kOutputFailed) << before_the_keys;
    const std::string last = "trundlepaths: " + note + "\n";
    EXPECT_EQ(err.str(), before_the_keys ? "trundlepaths: " + note + ", the game plays on unrecorded\n" + last : last);
  }
}

TEST_F(Run, AReplayOutOfStepStopsWithStatus4) {
  const std::string keys = temp_.path("keys.txt");
  // Reads 0, 1 and 2 have their keys, but the next key belongs to read 9. When the game asks for
  // read 3 the file has none for it, so the run stops there with three reads made.
  std::ofstream(keys) << "trundlepaths replay 1\n0 y\n1 space\n2 n\n9 e\n";
  EXPECT_EQ(run({"--headless", "--replay", keys}), exit_status::kReplayOutOfStep);
  EXPECT_EQ(err_.str(), "trundlepaths: replay out of step at read 3\n");
  EXPECT_EQ(out_.str(), "stopped: replay out of step at read 3; reads 3; game time 0.000 s\n");
}

TEST_F(Run, AMonochromeMachineIsRefusedByTheGame) {
  // The refusal is a screen that waits for a key, not a failed start, so the status is 0 and the
  // summary equals that of a colour machine. Only the pixels tell them apart, and they are copied
  // before the second run replaces them.
  EXPECT_EQ(run({"--headless", "--monochrome"}), 0);
  EXPECT_EQ(out_.str(), "stopped: waiting for a key; reads 0; game time 0.000 s\n");
  const std::vector<std::uint8_t> refusal = outcome_.pixels;
  EXPECT_EQ(run({"--headless"}), 0);
  EXPECT_NE(refusal, outcome_.pixels) << "the game meets a different machine";
}

// A command line whose files cannot be used. Every argument that is no
// option names a place in the run's folder, which holds "existing", a
// folder "folder" and the badly written replay "bad_replay.txt".
struct Refusal {
  const char* name;
  std::vector<std::string> args;
  // Each of these must appear somewhere in the line, in any order.
  std::vector<const char*> says;  // in the one line on stderr
};

// Run is a plain fixture, so the parameter comes in through WithParamInterface beside it.
class RefusedFiles : public Run, public ::testing::WithParamInterface<Refusal> {
 protected:
  // Everything in the run's folder, its inner folders too.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(temp_.folder())) {
      names.push_back(fs::relative(entry.path(), temp_.folder()).string());
    }
    // The directory iterator gives no fixed order, and the lists from before and after are
    // compared element by element.
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_P(RefusedFiles, AreRefusedBeforeTheGameStartsInOneLineAndLeaveNothingBehind) {
  const Refusal& c = GetParam();
  std::ofstream(temp_.path("existing")) << "kept as it was\n";
  fs::create_directory(temp_.path("folder"));
  std::ofstream(temp_.path("bad_replay.txt")) << "trundlepaths replay 1\n0 y\n\n1 sapce\n";
  const std::vector<std::string> before = files();
  std::vector<std::string> args;
  // Anything that does not begin with "--" becomes a path in the run's folder: "--record" stays,
  // "existing" turns into the full path. An option that takes a number therefore cannot be used in
  // this table.
  for (const std::string& arg : c.args) args.push_back(arg.starts_with("--") ? arg : temp_.path(arg.c_str()));

  EXPECT_EQ(run(args), 2);
  EXPECT_FALSE(started_) << "the game ran";
  EXPECT_EQ(out_.str(), "");
  const std::string err = err_.str();
  EXPECT_EQ(err.rfind("trundlepaths: ", 0), 0u) << err;
  // The first newline must also be the last character, which allows exactly one line.
  EXPECT_EQ(err.find('\n'), err.size() - 1) << "not one line: " << err;
  for (const char* words : c.says) EXPECT_NE(err.find(words), std::string::npos) << err;
  // This compares names only, so the contents of "existing" are checked separately after it.
  EXPECT_EQ(files(), before);
  EXPECT_EQ(testing::read_text(temp_.path("existing")), "kept as it was\n");
}

// A recording that could be made is asked for beside each other refused
// file: a refused run must not leave it behind.
const Refusal kRefusals[] = {
    {"RecordOverAnExistingFile", {"--headless", "--record", "existing", "--screenshot", "end.png"},
     {"existing", "exists already"}},
    {"RecordIntoAMissingFolder", {"--headless", "--record", "missing/game.txt"}, {"missing/game.txt", "cannot record to"}},
    {"RecordOverAFolder", {"--headless", "--record", "folder"}, {"folder"}},
    {"ScreenshotIntoAMissingFolder", {"--headless", "--screenshot", "missing/end.png", "--record", "fresh.txt"},
     {"missing/end.png"}},
    {"ScreenshotOverAFolder", {"--headless", "--screenshot", "folder", "--record", "fresh.txt"}, {"folder"}},
    {"SoundTrackIntoAMissingFolder", {"--headless", "--wav", "missing/end.wav", "--record", "fresh.txt"},
     {"missing/end.wav"}},
    {"SoundTrackOverAFolder", {"--headless", "--wav", "folder", "--record", "fresh.txt"}, {"folder", "is a directory"}},
    {"MissingReplay", {"--headless", "--replay", "missing.txt"}, {"missing.txt", "cannot read the replay"}},
    {"BadReplay", {"--headless", "--replay", "bad_replay.txt", "--record", "fresh.txt"},
     {"bad_replay.txt' line 4: unknown key 'sapce'"}},
    {"BadReplayForTheWindow", {"--replay", "bad_replay.txt"}, {"bad_replay.txt", "line 4"}},
};

INSTANTIATE_TEST_SUITE_P(Unusable, RefusedFiles, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tp
