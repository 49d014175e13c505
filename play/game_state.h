#pragma once

#include <array>
#include <string>

#include "services/key_string.h"

namespace tp {

// Everything the game remembers, in one place. The menus reset all of it at
// the start of every game: numbers to 0, texts to empty.
struct GameState {
  int score = 0;
  int delay_count = 0;      // empty iterations of the busy delay in every step
  std::string play_mode;    // "ON" for one maze, "OF" for the multi-level game
  int level_number = 0;     // the current maze of the multi-level game, 1-10

  int ball_x = 0;
  int ball_y = 0;
  int ball_radius = 0;
  KeyString last_key;       // the key string read last during play
  KeyString direction_key;  // the key string that set the current direction
  int goal_reached = 0;

  std::array<std::string, 10> maze_names;  // maze k's name at index k - 1
  KeyString answer_key;                    // the last key a screen waited for
  int background_colour = 0;
  int palette_number = 0;

  void reset() { *this = GameState{}; }
};

inline const std::string kSingleMaze = "ON";
inline const std::string kMultiLevel = "OF";

}  // namespace tp
