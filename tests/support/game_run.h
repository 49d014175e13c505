#pragma once

#include <deque>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "play/game_state.h"
#include "services/machine_stop.h"
#include "tests/support/machine.h"

namespace tp::testing {

inline const KeyString kCursorUp = extended_key(scan::kUp);
inline const KeyString kCursorDown = extended_key(scan::kDown);
inline const KeyString kCursorLeft = extended_key(scan::kLeft);
inline const KeyString kCursorRight = extended_key(scan::kRight);
inline const KeyString kF1 = extended_key(scan::kF1);

// The screen as the player saw it when the game sat waiting for a key.
struct KeyWait {
  Screen screen;
  TimePoint time;
  // What the game had last told its machine it reads.
  std::optional<ReadMode> reading;
};

// A game on a headless machine, played from a script: every time the game
// waits for a key and none is waiting, the screen is kept and the next entry
// of the script is carried out, mostly typing a key. The run ends where the
// script does (or where the game ends the program).
struct GameRun {
  explicit GameRun(HeadlessPlatform::Options options = {}) : machine(options) {
    machine.platform.on_idle([this] {
      const std::vector<ReadMode>& told = machine.platform.read_modes();
      waits.push_back({machine.screen(), machine.platform.now(),
                       told.empty() ? std::nullopt : std::optional<ReadMode>(told.back())});
      if (script.empty()) return;
      const std::function<void()> next = std::move(script.front());
      script.pop_front();
      next();
    });
  }

  // Keys typed one per wait.
  void type(std::initializer_list<KeyString> keys) {
    for (const KeyString& key : keys) script.push_back([this, key] { machine.platform.press(key); });
  }
  // Keys typed together at one wait: the first answers it, the rest wait.
  void type_together(std::initializer_list<KeyString> keys) {
    script.push_back([this, all = std::vector<KeyString>(keys)] {
      for (const KeyString& key : all) machine.platform.press(key);
    });
  }
  // Anything else to do at a wait; it should type a key, or the run ends.
  void then(std::function<void()> action) { script.push_back(std::move(action)); }
  // Keys typed before the game starts, waiting in the type-ahead buffer.
  void type_ahead(std::initializer_list<KeyString> keys) {
    for (const KeyString& key : keys) machine.platform.press(key);
  }

  // Runs the body until the game stops the machine; true if it did.
  bool run(const std::function<void()>& body) {
    try {
      body();
    } catch (const MachineStop& stop) {
      stop_reason = stop.what();
      exit_status = stop.exit_status;
      return true;
    }
    return false;
  }

  bool ended_the_program() const { return stop_reason == "the program ended"; }
  bool ran_out_of_keys() const { return stop_reason == "waiting for a key"; }
  const Screen& last_wait() const { return waits.back().screen; }
  Screen& screen() { return machine.screen(); }
  Services& services() { return machine.services; }

  Machine machine;
  GameState game;
  std::deque<std::function<void()>> script;
  std::vector<KeyWait> waits;
  std::string stop_reason;
  int exit_status = -1;
};

}  // namespace tp::testing
