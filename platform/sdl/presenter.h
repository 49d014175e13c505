#pragma once

#include <SDL.h>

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

inline std::runtime_error sdl_failure(const char* what) {
  return std::runtime_error(std::string(what) + ": " + SDL_GetError());
}

// Both throw std::runtime_error when the window cannot be shown that way.
std::unique_ptr<Presenter> make_surface_presenter(SDL_Window* window, bool integer_scale);
std::unique_ptr<Presenter> make_renderer_presenter(SDL_Window* window, bool integer_scale);

}  // namespace tp
