#pragma once

#include <string>
#include <vector>

#include "services/key_string.h"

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
    none,          // nothing: the maze is over (its tune, the next screen's drawing)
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

// Whether a key is one the game asks for at this read, so that a machine can
// let the other keys step back: every key on a page, Y and N at a question,
// the menu's letters at a menu, the cursor keys and Q in play. The game
// still decides what a key does; a key it does not ask for is only not shown.
bool asks_for(const ReadMode& mode, const KeyString& key);

}  // namespace tp
