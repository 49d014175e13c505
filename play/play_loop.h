#pragma once

#include "maze/maze_frame.h"
#include "play/game_state.h"
#include "services/services.h"

namespace tp {

enum class PlayOutcome { quit, maze_over };

// The game proper: the ball runs by itself one pixel per step from the start
// point in the entry corridor until it touches the goal, the player quits or
// the points run out. The maze is on the screen already.
PlayOutcome play_loop(GameState& game, Services& services);

// What the play loop draws before anything moves: the ball at its start and,
// in a single maze, the score of 100.
void show_play_start(GameState& game, Screen& screen);

namespace play_layout {
constexpr int kStartX = maze_frame::kBallStartX;
constexpr int kStartY = maze_frame::kBallStartY;
constexpr int kScoreRow = 7;
constexpr int kScoreColumn = 31;
constexpr const char* kQuitScoreText = " 0  ";
// The multi-level game starts the ball moving right: a blank, then capital M.
constexpr const char* kMultiLevelPresetKey = " M";
}  // namespace play_layout

}  // namespace tp
