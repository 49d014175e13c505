/*
 * Keeps the ten built mazes in one shared list, made on the first call; a letter is turned into a
 * number, and the number into a list position.
 */
#include "maze/maze_catalogue.h"

#include <stdexcept>

namespace tp {

const std::vector<MazeDescription>& maze_catalogue() {
  static const std::vector<MazeDescription> catalogue = {
      maze_a(), maze_b(), maze_c(), maze_d(), maze_e(), maze_f(), maze_g(), maze_h(), maze_i(), maze_j(),
  };
  return catalogue;
}

const MazeDescription& maze_by_number(int number) {
  if (number < 1 || number > kMazeCount) throw std::out_of_range("no maze number " + std::to_string(number));
  return maze_catalogue()[static_cast<std::size_t>(number - 1)];
}

// 'C' gives 3; a small 'c' gives 35, which maze_by_number refuses.
const MazeDescription& maze_by_letter(char letter) {
  return maze_by_number(letter - 'A' + 1);
}

}  // namespace tp
