#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "outputs/output_file.h"
#include "outputs/png_writer.h"
#include "outputs/sound_track.h"
#include "outputs/wav_writer.h"
#include "services/quoted_text.h"
#include "services/speaker.h"
#include "tests/support/png_file.h"
#include "tests/support/temp_folder.h"

namespace tp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class Outputs : public ::testing::Test {
 protected:

  // Takes an output through claim, append and commit. A failed ASSERT leaves only this function,
  // so the calling test goes on and fails again where it reads the file.
  void save(const std::string& file, const std::vector<std::uint8_t>& bytes) {
    auto claimed = PendingOutput::claim(file);
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<PendingOutput>>(claimed));
    auto& output = *std::get<std::unique_ptr<PendingOutput>>(claimed);
    ASSERT_EQ(output.append(bytes), std::nullopt);
    ASSERT_EQ(output.commit(), std::nullopt);
  }

  // GoogleTest makes a new fixture for each test, so the file counts below take in only what that
  // test has written.
  testing::TempFolder temp_;
};

TEST_F(Outputs, APictureReadsBackWithItsSizePaletteAndColourNumbers) {
  struct Case {
    int width;
    std::size_t colours;
    int bit_depth;
  };
  // The bit depth is the smallest of 1, 2, 4 and 8 that can number the palette: 16 colours need 4
  // bits, 200 need 8.
  for (const Case c : {Case{320, 4, 2}, Case{640, 16, 4}, Case{320, 2, 1}, Case{8, 200, 8}}) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(c.width) * 200);
    // With 4 colours and a width of 320, i * 7 alone would make every row the same; i / 13 shifts
    // the pattern, so that a mixed-up row shows.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>((i * 7 + i / 13) % c.colours);
    std::vector<Rgb> palette;
    for (std::size_t i = 0; i < c.colours; ++i) {
      palette.push_back(Rgb{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), 0x55});
    }
    auto png = encode_png(PictureView{c.width, 200, pixels, palette, 0});
    ASSERT_TRUE(std::holds_alternative<std::vector<std::uint8_t>>(png)) << std::get<std::string>(png);
    // Each case after the first commits over the picture of the one before.
    save(temp_.path("shot.png"), std::get<std::vector<std::uint8_t>>(png));

    const testing::ReadPng read = testing::read_png(temp_.path("shot.png"));
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.width, c.width);
    EXPECT_EQ(read.height, 200);
    EXPECT_EQ(read.colour_type, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(read.bit_depth, c.bit_depth) << c.colours << " colours";
    EXPECT_EQ(read.palette, palette);
    EXPECT_EQ(read.pixels, pixels);
  }
}

TEST_F(Outputs, APixelOutsideThePaletteIsRefused) {
  // Four colours are numbered 0 to 3, so the 4 is the first number past the end.
  const std::vector<std::uint8_t> pixels = {0, 1, 4, 2};
  const std::vector<Rgb> palette(4, Rgb{0, 0, 0});
  EXPECT_TRUE(std::holds_alternative<std::string>(encode_png(PictureView{2, 2, pixels, palette, 0})));
}

TEST_F(Outputs, TheTargetKeepsItsOldContentUntilTheNewOneIsComplete) {
  const std::string file = temp_.path("out.bin");
  std::ofstream(file) << "old";
  {
    // The block ends the output's life without a commit; its destructor has to remove the waiting
    // file before the folder is counted again.
    auto claimed = PendingOutput::claim(file);
    auto& output = *std::get<std::unique_ptr<PendingOutput>>(claimed);
    const std::vector<std::uint8_t> half = {'n', 'e'};
    ASSERT_EQ(output.append(half), std::nullopt);
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
    EXPECT_EQ(temp_.files(), 2u) << "the new content waits beside the target";
  }
  EXPECT_EQ(temp_.files(), 1u) << "an output never committed leaves nothing behind";
  std::ifstream in(file);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
}

TEST_F(Outputs, AnUnwritablePlaceIsFoundOutWhenTheOutputIsClaimed) {
  // The first path lies in a folder that does not exist, the second is itself a folder. Both must
  // fail at the claim, before any content is made, with a message that names the path.
  for (const std::string& file : {temp_.path("missing/folder/x.png"), temp_.folder().string()}) {
    auto claimed = PendingOutput::claim(file);
    ASSERT_TRUE(std::holds_alternative<std::string>(claimed)) << file;
    EXPECT_NE(std::get<std::string>(claimed).find(quoted_path(file)), std::string::npos);
  }
}

// Reads a little-endian number of up to 4 bytes, starting from its highest byte: 80 BB 00 00 gives
// 0xBB80, which is 48,000. The bytes from at to at + size - 1 must exist.
std::uint32_t number_at(const std::vector<std::uint8_t>& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
  return value;
}

TEST(Wav, TheHeaderDescribes48kHzMono16BitWithTheDataLength) {
  const auto header = wav_header(1000, 48'000);
  ASSERT_TRUE(header.has_value());
  const std::vector<std::uint8_t>& h = *header;
  ASSERT_EQ(h.size(), 44u);
  EXPECT_EQ(std::string(h.begin(), h.begin() + 4), "RIFF");
  // The RIFF size leaves out its own first 8 bytes, so 36 of the 44 header bytes count, plus 1000
  // samples of 2 bytes.
  EXPECT_EQ(number_at(h, 4, 4), 36u + 2000u);
  EXPECT_EQ(std::string(h.begin() + 8, h.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(number_at(h, 16, 4), 16u);
  EXPECT_EQ(number_at(h, 20, 2), 1u);  // PCM
  EXPECT_EQ(number_at(h, 22, 2), 1u);  // mono
  EXPECT_EQ(number_at(h, 24, 4), 48'000u);
  // Bytes per second: 48,000 samples of 2 bytes, on one channel.
  EXPECT_EQ(number_at(h, 28, 4), 96'000u);
  EXPECT_EQ(number_at(h, 32, 2), 2u);
  EXPECT_EQ(number_at(h, 34, 2), 16u);
  EXPECT_EQ(std::string(h.begin() + 36, h.begin() + 40), "data");
  EXPECT_EQ(number_at(h, 40, 4), 2000u);

  std::vector<std::uint8_t> bytes;
  const std::int16_t samples[] = {1, -2, 32767, -32768};
  append_wav_samples(bytes, samples);
  // Samples are stored low byte first in two's complement: -2 is 0xFFFE and becomes fe ff.
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x01, 0x00, 0xfe, 0xff, 0xff, 0x7f, 0x00, 0x80}));
}

TEST(Wav, ARunTooLongForOneFileIsRefused) {
  // The header holds its sizes in 32 bits, at most 4,294,967,295. 2,000,000,000 samples take
  // 4,000,000,000 bytes and fit; 2,200,000,000 would take 4,400,000,000.
  EXPECT_TRUE(wav_header(2'000'000'000, 48'000).has_value());
  EXPECT_FALSE(wav_header(2'200'000'000, 48'000).has_value());
}

// The divisor is worked out from the same frequency, so the two cannot disagree in a test.
Tone tone_at(TimePoint start, Duration length, int frequency = 800) {
  return Tone{frequency, speaker_timing::timer_divisor(frequency), start, length};
}

// Drains the track in pieces of up to 1000 samples until render gives 0. The pieces must add up to
// exactly length(), which the check on rest confirms; the track is used up afterwards.
std::vector<std::int16_t> rendered(SoundTrack& track) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(track.length()));
  std::span<std::int16_t> rest(samples);
  std::vector<std::int16_t> piece(1000);
  while (std::size_t n = track.render(piece)) {
    std::copy_n(piece.begin(), n, rest.begin());
    rest = rest.subspan(n);
  }
  EXPECT_TRUE(rest.empty());
  return samples;
}

TEST(SoundTrack, TonesSoundWhereTheyPlayedWithSilenceAroundThem) {
  // At 48 samples a millisecond, the first tone covers samples 24,000 to 28,800 and the second
  // 48,000 to 57,600.
  const std::vector<Tone> tones = {tone_at(500ms, 100ms), tone_at(1s, 200ms, 440)};
  SoundTrack track(tones, 2s);
  EXPECT_EQ(track.length(), 96'000u) << "the sound track runs to the end of the run";
  const auto samples = rendered(track);
  auto loud = [&](std::size_t from, std::size_t to) {
    return std::any_of(samples.begin() + static_cast<long>(from), samples.begin() + static_cast<long>(to),
                       [](std::int16_t s) { return std::abs(s) > 1000; });
  };
  auto silent = [&](std::size_t from, std::size_t to) {
    return std::all_of(samples.begin() + static_cast<long>(from), samples.begin() + static_cast<long>(to),
                       [](std::int16_t s) { return s == 0; });
  };
  EXPECT_TRUE(silent(0, 24'000));
  EXPECT_TRUE(loud(24'000, 28'800));
  // The checks after each tone start later than its end and, here, ask only for nothing loud, so a
  // short fading remainder is allowed.
  EXPECT_FALSE(loud(30'000, 48'000));
  EXPECT_TRUE(loud(48'000, 57'600));
  EXPECT_TRUE(silent(62'000, 96'000));
}

TEST(SoundTrack, ATonePlayingWhenTheRunEndsSoundsToItsEnd) {
  const std::vector<Tone> tones = {tone_at(900ms, 219'700'000ns)};
  SoundTrack track(tones, 1s);
  EXPECT_EQ(track.length(), 53'746u);  // 1.1197 s of 48,000 samples, 53,745.6, rounded
  const auto samples = rendered(track);
  // Sample 53,000 is at about 1.104 s, after the run's end at 1 s but before the tone's end at
  // 1.1197 s.
  EXPECT_NE(samples[53'000], 0);
}

TEST(SoundTrack, ARunWithNoTonesIsSilence) {
  // With no tone to set the length, the run's end alone does: 250 ms of 48 samples each.
  SoundTrack track({}, 250ms);
  EXPECT_EQ(track.length(), 12'000u);
  const auto samples = rendered(track);
  EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](std::int16_t s) { return s == 0; }));
}

}  // namespace
}  // namespace tp
