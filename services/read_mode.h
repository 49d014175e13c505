#pragma once

#include <string>
#include <vector>

namespace tp {

// What the game reads from now on, told to its machine so that the machine
// can offer other ways of giving those keys (a pad, touch keys) and show a
// menu's choice beside the picture. What the game does with a key never
// depends on it: the keys themselves still decide.
struct ReadMode {
  enum class Kind {
    any_key,       // a page or a message: every key goes on
    yes_no,        // a question: Y or N, either case
    level_letter,  // the level-of-play menu
    maze_letter,   // the maze menu
    play,          // a maze in play: the cursor keys steer, Q leaves it
  };
  // A letter menu's choice: the letter in upper case (the menu takes both
  // cases) and what the menu names it.
  struct Choice {
    char letter = 0;
    std::string label;
    bool operator==(const Choice&) const = default;
  };

  Kind kind = Kind::any_key;
  // A letter menu's choices in the order it shows them, top to bottom.
  std::vector<Choice> choices;

  bool operator==(const ReadMode&) const = default;
};

}  // namespace tp
