#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tp {

// A RIFF WAVE file of 16-bit mono PCM: the header, then the samples.
// Nothing when that many samples do not fit in one file.
std::optional<std::vector<std::uint8_t>> wav_header(std::uint64_t sample_count, int sample_rate);
void append_wav_samples(std::vector<std::uint8_t>& out, std::span<const std::int16_t> samples);

}  // namespace tp
