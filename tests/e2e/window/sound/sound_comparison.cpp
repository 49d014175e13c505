#include "sound_comparison.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <optional>

namespace tp::e2e {
namespace {

// Quieter than this is silence: the speaker filter's tail fades through it.
constexpr int kSilentBelow = 4;
// The sound matched on each side of a boundary: 5 ms at 48 kHz.
constexpr std::int64_t kBoundaryWindow = 240;
// Rounding game time to samples may put a boundary a sample off; of the
// places that match about as well as the best, the nearest is the boundary.
// A steady tone also matches itself a whole period on.
constexpr double kAsGoodAsTheBest = 0.02;
// A boundary whose best match still differs by more than this share of the
// reference's own sound there is not in the device's sound.
constexpr double kMostMismatch = 0.25;

bool silent(std::int16_t sample) { return std::abs(sample) < kSilentBelow; }

std::int64_t first_sound(std::span<const std::int16_t> samples) {
  const auto it = std::find_if_not(samples.begin(), samples.end(), silent);
  return it == samples.end() ? -1 : it - samples.begin();
}

std::int64_t last_sound(std::span<const std::int16_t> samples) {
  const auto it = std::find_if_not(samples.rbegin(), samples.rend(), silent);
  return it == samples.rend() ? -1 : static_cast<std::int64_t>(samples.rend() - it) - 1;
}

std::int16_t at(std::span<const std::int16_t> samples, std::int64_t index) {
  return index >= 0 && index < static_cast<std::int64_t>(samples.size()) ? samples[static_cast<std::size_t>(index)] : 0;
}

struct Match {
  std::int64_t offset = 0;
  bool found = true;
};

// Where the reference's samples [from, to) lie in the device's sound, near
// their place there.
Match best_match(std::span<const std::int16_t> device, std::span<const std::int16_t> reference, std::int64_t shift,
                 std::int64_t from, std::int64_t to, const ComparisonLimits& limits) {
  std::int64_t energy = 0;
  for (std::int64_t i = from; i < to; ++i) energy += std::abs(at(reference, i));
  std::vector<std::int64_t> mismatch;
  std::int64_t best = std::numeric_limits<std::int64_t>::max();
  for (std::int64_t offset = -limits.boundary_search_samples; offset <= limits.boundary_search_samples; ++offset) {
    std::int64_t sum = 0;
    for (std::int64_t i = from; i < to; ++i) sum += std::abs(at(device, i + shift + offset) - at(reference, i));
    mismatch.push_back(sum);
    best = std::min(best, sum);
  }
  const double good_enough = static_cast<double>(best) + kAsGoodAsTheBest * static_cast<double>(energy);
  Match match{0, static_cast<double>(best) <= kMostMismatch * static_cast<double>(std::max<std::int64_t>(energy, 1))};
  bool have_choice = false;
  for (std::int64_t offset = -limits.boundary_search_samples; offset <= limits.boundary_search_samples; ++offset) {
    const std::int64_t sum = mismatch[static_cast<std::size_t>(offset + limits.boundary_search_samples)];
    if (static_cast<double>(sum) <= good_enough && (!have_choice || std::abs(offset) < std::abs(match.offset))) {
      match.offset = offset;
      have_choice = true;
    }
  }
  return match;
}

}  // namespace

std::int64_t SoundComparison::worst_boundary_offset() const {
  std::int64_t worst = 0;
  for (const std::int64_t offset : boundary_offsets) {
    if (std::abs(offset) > std::abs(worst)) worst = offset;
  }
  return worst;
}

SoundComparison compare_sound(std::span<const std::int16_t> device, std::span<const std::int16_t> reference,
                              const std::vector<Boundary>& boundaries, const ComparisonLimits& limits) {
  SoundComparison result;
  const std::int64_t device_first = first_sound(device);
  const std::int64_t reference_first = first_sound(reference);
  if (device_first < 0 || reference_first < 0) {
    result.device_silent = device_first < 0;
    return result;
  }
  if (!boundaries.empty()) result.reference_length = boundaries.back().sample - reference_first;
  // Device sample for a reference sample.
  const std::int64_t shift = device_first - reference_first;

  std::int64_t hole = 0;
  const std::int64_t device_last = last_sound(device);
  for (std::int64_t i = device_first; i <= device_last; ++i) {
    if (silent(at(device, i)) && !silent(at(reference, i - shift))) {
      ++hole;
      continue;
    }
    if (hole > limits.hole_samples) ++result.extra_holes;
    result.longest_extra_hole = std::max(result.longest_extra_hole, hole);
    hole = 0;
  }

  for (std::size_t b = 0; b < boundaries.size(); ++b) {
    // Where one tone follows another, the old one's end and the new one's
    // start are each looked for: a hole between them moves only the start.
    const Boundary& boundary = boundaries[b];
    std::optional<Match> before, after;
    if (boundary.sound_before) before = best_match(device, reference, shift, boundary.sample - kBoundaryWindow, boundary.sample, limits);
    if (boundary.sound_after) after = best_match(device, reference, shift, boundary.sample, boundary.sample + kBoundaryWindow, limits);
    Match worse = before.value_or(after.value_or(Match{}));
    if (before && after && std::abs(after->offset) > std::abs(before->offset)) worse = *after;
    result.boundary_offsets.push_back(worse.offset);
    if (!(before.value_or(Match{}).found && after.value_or(Match{}).found)) result.boundaries_not_found.push_back(b);
    if (b + 1 == boundaries.size()) result.device_length = result.reference_length + worse.offset;
  }
  return result;
}

std::vector<SoundRun> sound_runs(std::span<const std::int16_t> samples, std::int64_t gap_samples, int level) {
  std::vector<SoundRun> runs;
  std::int64_t quiet = 0;
  for (std::int64_t i = 0; i < static_cast<std::int64_t>(samples.size()); ++i) {
    if (std::abs(samples[static_cast<std::size_t>(i)]) < level) {
      ++quiet;
      continue;
    }
    if (runs.empty() || quiet > gap_samples) {
      runs.push_back(SoundRun{i, 1});
    } else {
      runs.back().length = i - runs.back().start + 1;
    }
    quiet = 0;
  }
  return runs;
}

}  // namespace tp::e2e
