#pragma once

namespace tp::maze_frame {

// The outer wall every maze shares: the outline of x 90-215, y 35-160, its
// left edge stopping at the entry corridor, which leads out of the lower left
// corner to x 40 between y 155 and y 160.
constexpr int kLeft = 90;
constexpr int kRight = 215;
constexpr int kTop = 35;
constexpr int kBottom = 160;
constexpr int kCorridorEnd = 40;
constexpr int kCorridorTop = 155;

// The ball starts inside the corridor.
constexpr int kBallStartX = 42;
constexpr int kBallStartY = 157;
// The ball is a circle of radius 1 in the goal's light blue.
constexpr int kBallRadius = 1;
constexpr int kBallColour = 1;

// Everything a maze draws lies within x 40-215, y 35-160.
constexpr int kDrawLeft = kCorridorEnd;
constexpr int kDrawRight = kRight;
constexpr int kDrawTop = kTop;
constexpr int kDrawBottom = kBottom;

// Walls lie on a grid of this many pixels; only the goal square may leave it.
constexpr int kGrid = 5;

}  // namespace tp::maze_frame
