#include "raw_samples.h"

#include <cstring>
#include <fstream>
#include <sstream>

namespace tp::e2e {

std::vector<std::int16_t> samples_in(const std::string& path, std::size_t skip) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::string text = bytes.str();
  std::vector<std::int16_t> samples;
  if (text.size() <= skip) return samples;
  samples.resize((text.size() - skip) / 2);
  std::memcpy(samples.data(), text.data() + skip, samples.size() * 2);
  return samples;
}

}  // namespace tp::e2e
