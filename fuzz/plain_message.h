#pragma once

#include <algorithm>
#include <string_view>

// Whether a message is one line a terminal only shows: no control byte in it,
// the line ending included.
inline bool plain_message(std::string_view message) {
  return std::none_of(message.begin(), message.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
}
