/*
 * Limits a window's size to the room on a screen and asks SDL how much room there is.
 */
#include "platform/sdl/window_fit.h"

#include <SDL_video.h>

#include <algorithm>

#include "platform/sdl/window_settings.h"

namespace tp {

WindowSize fitted_to(WindowSize wanted, WindowSize room) {
  // Raising the room to the smallest size keeps the clamp's upper bound from falling below its
  // lower one, which would be undefined: a room 300 wide counts as 320.
  const int widest = std::max(room.width, WindowSettings::kSmallestWidth);
  const int highest = std::max(room.height, WindowSettings::kSmallestHeight);
  return {std::clamp(wanted.width, WindowSettings::kSmallestWidth, widest),
          std::clamp(wanted.height, WindowSettings::kSmallestHeight, highest)};
}

std::optional<WindowSize> usable_screen_area() {
  SDL_Rect area{};
  if (SDL_GetDisplayUsableBounds(0, &area) != 0 || area.w <= 0 || area.h <= 0) return std::nullopt;
  return WindowSize{area.w, area.h};
}

std::optional<WindowSize> largest_screen() {
  std::optional<WindowSize> largest;
  const int screens = SDL_GetNumVideoDisplays();
  for (int screen = 0; screen < screens; ++screen) {
    SDL_Rect area{};
    if (SDL_GetDisplayBounds(screen, &area) != 0 || area.w <= 0 || area.h <= 0) continue;
    if (!largest) largest = WindowSize{0, 0};
    // Each side is maximised on its own: screens of 1920x1080 and 1080x1920 give 1920x1920, a size
    // neither has.
    largest->width = std::max(largest->width, area.w);
    largest->height = std::max(largest->height, area.h);
  }
  return largest;
}

}  // namespace tp
