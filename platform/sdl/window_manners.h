#pragma once

#include <SDL_video.h>

#include <vector>

#include "services/picture.h"

namespace tp {

inline constexpr char kWindowTitle[] = "TRUNDLEPATHS";

// The window's icon, row by row from the top left; empty for none.
struct WindowIcon {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;
};

// An icon from a picture in colour numbers and its palette.
WindowIcon icon_of(const PictureView& picture);

// What every window of the game has: its icon, a minimum size and at most
// the largest screen's.
void give_window_manners(SDL_Window* window, const WindowIcon& icon);
void show_pointer(bool shown);

}  // namespace tp
