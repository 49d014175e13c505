#include "services/read_mode.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace tp {

bool asks_for(const ReadMode& mode, const KeyString& key) {
  // The menus and the questions take a letter in either case.
  const auto letter = [&key]() { return key.size() == 1 ? std::toupper(static_cast<unsigned char>(key[0])) : 0; };
  switch (mode.kind) {
    case ReadMode::Kind::any_key: return !key.empty();
    case ReadMode::Kind::yes_no: return letter() == 'Y' || letter() == 'N';
    case ReadMode::Kind::level_letter:
    case ReadMode::Kind::maze_letter:
      return std::any_of(mode.choices.begin(), mode.choices.end(),
                         [&](const ReadMode::Choice& choice) { return letter() == choice.letter; });
    case ReadMode::Kind::play: {
      constexpr std::array<unsigned char, 4> kSteering = {scan::kUp, scan::kDown, scan::kLeft, scan::kRight};
      return letter() == 'Q' || std::any_of(kSteering.begin(), kSteering.end(),
                                            [&](unsigned char code) { return key == extended_key(code); });
    }
    case ReadMode::Kind::none: return false;
  }
  return false;
}

}  // namespace tp
