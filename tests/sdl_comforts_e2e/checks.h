#pragma once

#include <string>

#include "sdl_game_e2e/check_log.h"

namespace tp::e2e {

// A shell command's standard output, without its last line ending.
std::string output_of(const std::string& command);
bool run_shell(const std::string& command);

// The window of the game's machine, found by its title; empty if none shows.
std::string find_window(const std::string& title_pattern);
std::string window_title(const std::string& window);

// The real machine's own checks, in this process (no window manager needed).
void check_machine();
// The whole program in its window under a window manager.
void check_game(const std::string& program, double unfocused_seconds);
void check_settings(const std::string& program);

}  // namespace tp::e2e
