#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tp::e2e {

// How the sound a device put out differs from the reference sound of the same
// tones, both at the same sample rate and aligned at their first sound.
struct SoundComparison {
  // The longest stretch where the device is silent and the reference is not.
  std::int64_t longest_extra_hole = 0;
  std::size_t extra_holes = 0;  // such stretches longer than the limit given
  // Where each tone boundary of the reference lies in the device's sound, in
  // samples after (positive) or before where it lies in the reference.
  std::vector<std::int64_t> boundary_offsets;
  // Boundaries whose stretch of sound the device does not have anywhere near.
  std::vector<std::size_t> boundaries_not_found;
  // From the first sound to where the last boundary is found, in samples:
  // a device's sound rings on in the speaker filter after the WAV's ends.
  std::int64_t device_length = 0;
  std::int64_t reference_length = 0;
  bool device_silent = false;

  std::int64_t worst_boundary_offset() const;
};

// A place in the reference where a tone starts or ends, with whether there is
// sound before and after it.
struct Boundary {
  std::int64_t sample = 0;
  bool sound_before = false;
  bool sound_after = true;
};

struct ComparisonLimits {
  std::int64_t hole_samples = 0;          // holes longer than this count
  std::int64_t boundary_search_samples = 0;  // how far a boundary is looked for
};

// A boundary is found where the few milliseconds of sound around it match
// the reference best. `boundaries` is in order, the last one the end of the
// last tone.
SoundComparison compare_sound(std::span<const std::int16_t> device, std::span<const std::int16_t> reference,
                              const std::vector<Boundary>& boundaries, const ComparisonLimits& limits);

// The stretches of sound, each from its first sounding sample to its last,
// where silences longer than `gap_samples` part them. A sample sounds from
// `level` on: the least for a device's own samples, a tone's level for sound
// that came through a server, whose resampling leaves a tail of its own.
struct SoundRun {
  std::int64_t start = 0;
  std::int64_t length = 0;
};
std::vector<SoundRun> sound_runs(std::span<const std::int16_t> samples, std::int64_t gap_samples, int level = 4);

}  // namespace tp::e2e
