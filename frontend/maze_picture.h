#pragma once

#include "maze/maze_workshop.h"

namespace tp {

// The picture of a maze file for its author: the screen the game shows when
// the maze begins as a single maze on a colour monitor (the panel, the
// maze's name, the score and the ball at its start), the maze drawn as far as
// it could be read, with the route and the faults' marks over it in colours
// beyond the game's four.
MazePicture maze_start_picture(const MazeExamination& examination, MazePictureOptions options = {});

}  // namespace tp
