#pragma once

namespace tp {

// What a key-down event is to the type-ahead: a key newly pressed, a repeat
// of a held key, or one of the machine's own hotkeys.
enum class KeyPress { first, repeat, hotkey };

// A held key repeats about 25 times a second, faster than the play loop
// reads keys, so its repeats would fill the type-ahead, make the steering lag
// behind the hand and lose the next key. A repeat therefore goes in only
// while no key waits; a first press always goes in (if there is room), and
// nothing a hotkey types goes in at all. The typed text of a key arrives
// after its key down and counts as the same press.
class HeldKeys {
 public:
  // A key down; whether its own key string, if it has one, goes in.
  bool admit_key_down(KeyPress press, bool key_waiting) {
    last_ = press;
    return admits(key_waiting);
  }
  // Text typed by the last key down; whether it goes in.
  bool admit_text(bool key_waiting) const { return admits(key_waiting); }

 private:
  bool admits(bool key_waiting) const {
    return last_ == KeyPress::first || (last_ == KeyPress::repeat && !key_waiting);
  }

  KeyPress last_ = KeyPress::first;
};

}  // namespace tp
