/*
 * Builds a 44-byte header from a sample count that must be known beforehand, and turns samples
 * into the bytes that follow it, both through one little-endian helper.
 */
#include "outputs/wav_writer.h"

#include <string_view>

namespace tp {
namespace {

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kChannels = 1;
constexpr std::uint16_t kBitsPerSample = 16;
constexpr std::uint32_t kBlockAlign = kChannels * kBitsPerSample / 8;
constexpr std::uint32_t kFormatChunkSize = 16;
// What the RIFF size counts besides the samples: 4 bytes for "WAVE", 8 + 16 for the format chunk,
// 8 for the data chunk's name and size.
constexpr std::uint32_t kHeaderBytesBeforeData = 36;

void put_text(std::vector<std::uint8_t>& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

// WAVE numbers are little-endian whatever the machine.
void put_number(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  // Lowest byte first: 48000 (0xBB80) in 4 bytes gives 80 BB 00 00.
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

std::optional<std::vector<std::uint8_t>> wav_header(std::uint64_t sample_count, int sample_rate) {
  const std::uint64_t data_bytes = sample_count * kBlockAlign;
  // Both sizes are 32-bit fields, and the RIFF one is 36 larger, so it sets the limit.
  if (data_bytes > UINT32_MAX - kHeaderBytesBeforeData) return std::nullopt;
  std::vector<std::uint8_t> out;
  put_text(out, "RIFF");
  put_number(out, kHeaderBytesBeforeData + static_cast<std::uint32_t>(data_bytes), 4);
  put_text(out, "WAVE");
  put_text(out, "fmt ");
  put_number(out, kFormatChunkSize, 4);
  put_number(out, kPcm, 2);
  put_number(out, kChannels, 2);
  put_number(out, static_cast<std::uint32_t>(sample_rate), 4);
  put_number(out, static_cast<std::uint32_t>(sample_rate) * kBlockAlign, 4);
  put_number(out, kBlockAlign, 2);
  put_number(out, kBitsPerSample, 2);
  put_text(out, "data");
  put_number(out, static_cast<std::uint32_t>(data_bytes), 4);
  return out;
}

void append_wav_samples(std::vector<std::uint8_t>& out, std::span<const std::int16_t> samples) {
  // The cast keeps the bit pattern: -2 is 0xFFFE and goes out as FE FF.
  for (std::int16_t sample : samples) put_number(out, static_cast<std::uint16_t>(sample), 2);
}

}  // namespace tp
