#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "services/picture.h"

namespace tp {

// The window and what it shows: the current picture, scaled to 4:3 with
// square-edged pixels and black bars. Needs SDL's video to be up.
class SdlWindow {
 public:
  SdlWindow(bool fullscreen, bool integer_scale, int width, int height);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  void present(const PictureView& picture);
  void toggle_fullscreen();
  // How long one picture of the display lasts.
  double refresh_seconds() const;
  Uint32 id() const;
  SDL_Window* sdl_window() const { return window_; }

 private:
  void fit_texture(int width, int height);

  bool integer_scale_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int texture_width_ = 0;
  int texture_height_ = 0;
  std::vector<std::uint32_t> converted_;
};

}  // namespace tp
