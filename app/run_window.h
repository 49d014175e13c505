#pragma once

#include <functional>
#include <iosfwd>
#include <string>

#include <vector>

#include "app/options.h"
#include "maze/maze_description.h"
#include "services/services.h"

namespace tp {

struct WindowEnd {
  int exit_status = 0;
  std::string reason;
  // False when the window could not even be opened.
  bool game_started = false;
};

// The game in a window at the real pace, with the window's options and the
// remembered settings (unless --no-settings), which it keeps up to date.
// `prepare` hooks the keyboard once the machine exists. Warnings, and where
// a screenshot went, go to `err`. The game offers `mazes`.
WindowEnd run_window(const Options& options, const std::vector<MazeDescription>& mazes,
                     const std::function<void(Services&)>& prepare, std::ostream& err);

}  // namespace tp
