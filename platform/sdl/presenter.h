#pragma once

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>

#include "services/picture.h"

namespace tp {

// Puts the picture into the window, one way or another.
class Presenter {
 public:
  virtual ~Presenter() = default;
  // `changes` says what changed since the last present; anything the window
  // itself lost (a new size, a new palette) it shows again whole by itself.
  virtual void present(const PictureView& picture, const PictureChanges& changes) = 0;
};

// What the window last showed, to tell when all of it must be shown again.
struct ShownPicture {
  static constexpr std::size_t kMostColours = 16;

  int width = 0;
  int height = 0;
  std::array<Rgb, kMostColours> palette{};
  std::size_t colours = 0;

  bool same(const PictureView& picture) const {
    return width == picture.width && height == picture.height &&
           colours == std::min(picture.palette.size(), kMostColours) &&
           std::equal(picture.palette.begin(), picture.palette.begin() + static_cast<std::ptrdiff_t>(colours),
                      palette.begin());
  }
  void remember(const PictureView& picture) {
    width = picture.width;
    height = picture.height;
    colours = std::min(picture.palette.size(), kMostColours);
    std::copy_n(picture.palette.begin(), colours, palette.begin());
  }
};

inline std::runtime_error sdl_failure(const char* what) {
  return std::runtime_error(std::string(what) + ": " + SDL_GetError());
}

// Both throw std::runtime_error when the window cannot be shown that way.
std::unique_ptr<Presenter> make_surface_presenter(SDL_Window* window, bool integer_scale);
std::unique_ptr<Presenter> make_renderer_presenter(SDL_Window* window, bool integer_scale);

}  // namespace tp
