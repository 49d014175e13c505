/*
 * Builds an icon from a palette picture and gives a window its icon and size limits. For a picture
 * without area or with too few pixels icon_of() returns an empty icon, which give_window_manners()
 * takes to mean that the window's icon is left alone, though the size limits are still set.
 */
#include "platform/sdl/window_manners.h"

#include <SDL_events.h>
#include <SDL_mouse.h>
#include <SDL_surface.h>

#include "platform/sdl/window_fit.h"
#include "platform/sdl/window_settings.h"

namespace tp {

WindowIcon icon_of(const PictureView& picture) {
  WindowIcon icon;
  const auto count = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
  if (picture.width <= 0 || picture.height <= 0 || picture.pixels.size() < count) return icon;
  icon.width = picture.width;
  icon.height = picture.height;
  icon.pixels.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t number = picture.pixels[i];
    // A colour number past the palette's end becomes black instead of reading outside it.
    icon.pixels.push_back(number < picture.palette.size() ? picture.palette[number] : Rgb{0, 0, 0});
  }
  return icon;
}

void give_window_manners(SDL_Window* window, const WindowIcon& icon) {
  SDL_SetWindowMinimumSize(window, WindowSettings::kSmallestWidth, WindowSettings::kSmallestHeight);
  // Told to the window manager, so that it offers no size no screen shows.
  if (const auto screen = largest_screen()) SDL_SetWindowMaximumSize(window, screen->width, screen->height);
  if (icon.pixels.empty()) return;
  constexpr int kBytesPerPixel = 3;
  // SDL reads the array as raw bytes, three to a pixel with no gap between rows, so padding in Rgb
  // would shift the colours.
  static_assert(sizeof(Rgb) == kBytesPerPixel, "the icon's pixels are packed red, green, blue");
  // SDL copies the pixels; the surface only borrows them for the call.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<Rgb*>(icon.pixels.data()), icon.width, icon.height, 8 * kBytesPerPixel, icon.width * kBytesPerPixel,
      SDL_PIXELFORMAT_RGB24);
  if (!surface) return;
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

void show_pointer(bool shown) { SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE); }

}  // namespace tp
