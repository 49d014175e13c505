// Writes the program's icon (see app/game_icon.h) as a PNG:
//
//   make_icon OUTPUT.png [SCALE]     (SCALE 1 gives 128 x 128)
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <variant>
#include <vector>

#include "app/game_icon.h"
#include "outputs/png_writer.h"

namespace tp {
namespace {

int make_icon(const std::string& output, int scale) {
  const GameIcon icon = draw_game_icon(scale);
  auto png = encode_png(icon.picture());
  // The encoder returns either the bytes or a reason in words; leaving here on a reason makes the
  // std::get below certain to find bytes.
  if (auto* reason = std::get_if<std::string>(&png)) {
    std::cerr << "make_icon: " << *reason << '\n';
    return 1;
  }
  const auto& bytes = std::get<std::vector<std::uint8_t>>(png);
  std::ofstream file(output, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes what is still buffered, so the one check after it catches a failed open, a
  // failed write and a disk that fills up at the end.
  file.close();
  if (!file) {
    std::cerr << "make_icon: cannot write " << output << '\n';
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace tp

int main(int argc, char** argv) {
  // Text that is no number becomes 0, which the range check below refuses along with a wrong
  // argument count.
  const int scale = argc == 3 ? std::atoi(argv[2]) : 1;
  if (argc < 2 || argc > 3 || scale < 1 || scale > 8) {
    std::cerr << "usage: make_icon OUTPUT.png [SCALE 1-8]\n";
    return 2;
  }
  return tp::make_icon(argv[1], scale);
}
