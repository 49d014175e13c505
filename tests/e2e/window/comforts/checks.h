#pragma once

#include <string>

#include "tests/support/check_log.h"
#include "tests/support/child_process.h"
#include "tests/support/shell.h"

namespace tp::e2e {

// A shell command's standard output, without its last line ending.

// The window of the game's machine, found by its title; empty if none shows.
std::string find_window(const std::string& title_pattern);
// The game's window, or the game ended and what it wrote shown when none
// shows, so that a failed start says why.
std::string find_game_window(testing::ChildProcess& game);
std::string window_title(const std::string& window);

// The real machine's own checks, in this process (no window manager needed).
void check_machine();
// The whole program in its window under a window manager.
void check_game(const std::string& program, double unfocused_seconds);
void check_settings(const std::string& program);
// The records a window keeps, and the runs that keep none.
void check_records(const std::string& program);
// A game played with the player's own keys from the settings file.
void check_own_keys(const std::string& program);

}  // namespace tp::e2e
