#include "app/run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

#include "services/machine_stop.h"
#include "tests/app/png_reader.h"
#include "tests/app/temp_folder.h"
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
    std::vector<std::string_view> views(args.begin(), args.end());
    out_.str("");
    err_.str("");
    started_ = false;
    RunHooks hooks;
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
  EXPECT_EQ(temp_.files(), 1u) << "no temporary file is left";
}

TEST_F(Run, TheSummaryNamesTheReasonTheReadsAndTheGameTime) {
  EXPECT_EQ(run({"--headless"}, testing::short_game()), 0);
  const std::regex summary(R"(stopped: the program ended; reads (\d+); game time (\d+\.\d{3}) s\n)");
  std::smatch match;
  const std::string out = out_.str();
  ASSERT_TRUE(std::regex_match(out, match, summary)) << out;
  EXPECT_EQ(std::stoull(match[1]), outcome_.reads);
  EXPECT_NEAR(std::stod(match[2]), to_seconds(outcome_.game_time), 0.0005);
  EXPECT_GT(outcome_.reads, 10u);
}

TEST_F(Run, TheTimeLimitStopsTheRunWithStatus3AndItsOutputsWritten) {
  EXPECT_EQ(run({"--headless", "--max-time", "1.5", "--wav", temp_.path("s.wav"), "--screenshot", temp_.path("s.png")},
                testing::short_game()),
            exit_status::kTimeLimit);
  EXPECT_EQ(outcome_.game_time, std::chrono::milliseconds(1500));
  EXPECT_EQ(out_.str().rfind("stopped: the time limit passed; reads ", 0), 0u) << out_.str();
  EXPECT_NE(out_.str().find("; game time 1.500 s"), std::string::npos) << out_.str();
  EXPECT_EQ(err_.str(), "trundlepaths: the time limit passed\n");
  EXPECT_TRUE(testing::read_png(temp_.path("s.png")).ok);
  EXPECT_GE(testing::read_file(temp_.path("s.wav")).size(), 44u + 2u * 72'000u);
}

TEST_F(Run, TheSoundTrackHoldsTheWholeRunAtTheGamesTimes) {
  EXPECT_EQ(run({"--headless", "--wav", temp_.path("game.wav")}, testing::short_game()), 0);
  ASSERT_FALSE(outcome_.tones.empty());
  const std::string wav = testing::read_file(temp_.path("game.wav"));
  TimePoint end = outcome_.game_time;
  for (const Tone& tone : outcome_.tones) end = std::max(end, tone.start + tone.length);
  const auto samples = static_cast<std::size_t>(std::llround(to_seconds(end) * 48'000));
  EXPECT_EQ(wav.size(), 44 + 2 * samples);

  // Silence up to the first tone, sound within it.
  const auto sample = [&](std::size_t i) {
    return static_cast<std::int16_t>(static_cast<unsigned char>(wav[44 + 2 * i]) |
                                     static_cast<unsigned char>(wav[45 + 2 * i]) << 8);
  };
  const auto first = static_cast<std::size_t>(to_seconds(outcome_.tones.front().start) * 48'000);
  for (std::size_t i = 0; i + 1 < first; ++i) ASSERT_EQ(sample(i), 0) << i;
  int loud = 0;
  const auto length = static_cast<std::size_t>(to_seconds(outcome_.tones.front().length) * 48'000);
  for (std::size_t i = first; i < first + length; ++i) loud += std::abs(sample(i)) > 1000;
  EXPECT_GT(loud, static_cast<int>(length / 2));
}

// Stopped inside the speaker's wait, the machine holds the next tone, queued
// to start when the sounding one ends; it never sounds, so neither the
// outcome nor the sound track has it.
TEST_F(Run, ATimeLimitInsideTheWaitForATuneToneLeavesTheQueuedToneOut) {
  const std::string replay = std::string(TP_TEST_DATA) + "/sdl_sound_e2e/six_beeps_then_quit.replay";
  for (const char* limit : {"1.0", "2.0"}) {
    EXPECT_EQ(run({"--headless", "--replay", replay, "--max-time", limit, "--wav", temp_.path("s.wav")}),
              exit_status::kTimeLimit);
    ASSERT_FALSE(outcome_.tones.empty());
    const Tone& last = outcome_.tones.back();
    EXPECT_LE(last.start, outcome_.game_time) << limit;
    EXPECT_GT(last.start + last.length, outcome_.game_time) << limit << ": the last tone still sounds at the stop";
    const auto samples = static_cast<std::size_t>(std::llround(to_seconds(last.start + last.length) * 48'000));
    EXPECT_EQ(testing::read_file(temp_.path("s.wav")).size(), 44 + 2 * samples) << limit;
    fs::remove(temp_.path("s.wav"));
  }
}

TEST_F(Run, ARecordedRunReplaysToTheSameScreenshotAndSoundTrack) {
  const std::string keys = temp_.path("keys.txt");
  ASSERT_EQ(run({"--headless", "--record", keys, "--screenshot", temp_.path("a.png"), "--wav", temp_.path("a.wav")},
                testing::short_game()),
            0);
  const std::string recorded_summary = out_.str();
  ASSERT_EQ(run({"--headless", "--replay", keys, "--screenshot", temp_.path("b.png"), "--wav", temp_.path("b.wav")}), 0);
  EXPECT_EQ(out_.str(), recorded_summary);
  EXPECT_EQ(testing::read_file(temp_.path("a.png")), testing::read_file(temp_.path("b.png")));
  EXPECT_EQ(testing::read_file(temp_.path("a.wav")), testing::read_file(temp_.path("b.wav")));

  // Recorded again from the replay, the keys are the same.
  ASSERT_EQ(run({"--headless", "--replay", keys, "--record", temp_.path("again.txt")}), 0);
  EXPECT_EQ(testing::read_file(temp_.path("again.txt")), testing::read_file(keys));
}

TEST_F(Run, AReplayOutOfStepStopsWithStatus4) {
  const std::string keys = temp_.path("keys.txt");
  std::ofstream(keys) << "trundlepaths replay 1\n0 y\n1 space\n2 n\n9 e\n";
  EXPECT_EQ(run({"--headless", "--replay", keys}), exit_status::kReplayOutOfStep);
  EXPECT_EQ(err_.str(), "trundlepaths: replay out of step at read 3\n");
  EXPECT_EQ(out_.str(), "stopped: replay out of step at read 3; reads 3; game time 0.000 s\n");
}

TEST_F(Run, AMonochromeMachineIsRefusedByTheGame) {
  EXPECT_EQ(run({"--headless", "--monochrome"}), 0);
  EXPECT_EQ(out_.str(), "stopped: waiting for a key; reads 0; game time 0.000 s\n");
  const std::vector<std::uint8_t> refusal = outcome_.pixels;
  EXPECT_EQ(run({"--headless"}), 0);
  EXPECT_NE(refusal, outcome_.pixels) << "the game meets a different machine";
}

struct Refusal {
  std::vector<std::string> args;
  const char* words;
};

TEST_F(Run, UnusableFilesAreRefusedBeforeTheGameStartsAndLeaveNothingBehind) {
  std::ofstream(temp_.path("taken.txt")) << "precious\n";
  std::ofstream(temp_.path("bad_replay.txt")) << "trundlepaths replay 1\n0 y\n\n1 sapce\n";
  const std::vector<Refusal> refusals = {
      {{"--headless", "--record", temp_.path("taken.txt"), "--screenshot", temp_.path("s.png")}, "exists already"},
      {{"--headless", "--record", temp_.path("no/such/keys.txt")}, "cannot record to"},
      {{"--headless", "--screenshot", temp_.path("no/such/s.png"), "--record", temp_.path("new.txt")}, "no/such/s.png"},
      {{"--headless", "--wav", temp_.folder().string()}, "is a directory"},
      {{"--headless", "--replay", temp_.path("missing.txt")}, "cannot read the replay"},
      {{"--headless", "--replay", temp_.path("bad_replay.txt"), "--record", temp_.path("new.txt")},
       "bad_replay.txt' line 4: unknown key 'sapce'"},
      {{"--replay", temp_.path("bad_replay.txt")}, "line 4"},
  };
  for (const Refusal& refusal : refusals) {
    EXPECT_EQ(run(refusal.args), exit_status::kUsage) << refusal.words;
    EXPECT_FALSE(started_) << refusal.words;
    EXPECT_EQ(out_.str(), "");
    const std::string err = err_.str();
    EXPECT_EQ(err.rfind("trundlepaths: ", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find(refusal.words), std::string::npos) << err;
    EXPECT_EQ(temp_.files(), 2u) << refusal.words << ": only the two files made here";
  }
  EXPECT_EQ(testing::read_file(temp_.path("taken.txt")), "precious\n");
}

}  // namespace
}  // namespace tp
