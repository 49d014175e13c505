#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tp {

// The program carries every path as UTF-8 text. A std::filesystem::path made
// from a plain string would read it in the system's own code page, which on
// Windows is no UTF-8; these say which it is. On Linux they change nothing.
inline std::filesystem::path path_from_utf8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string utf8_of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace tp
