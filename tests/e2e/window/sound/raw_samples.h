#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tp::e2e {

// A file's 16-bit samples in the machine's byte order, from `skip` bytes on;
// empty when it cannot be read or holds no more than that.
std::vector<std::int16_t> samples_in(const std::string& path, std::size_t skip = 0);

}  // namespace tp::e2e
