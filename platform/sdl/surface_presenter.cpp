#include <SDL.h>

#include <vector>

#include "platform/sdl/picture_scaler.h"
#include "platform/sdl/placement.h"
#include "platform/sdl/presenter.h"
#include "platform/sdl/real_window_size.h"
#include "platform/sdl/shown_pixels.h"

// The window surface: the picture is scaled here into memory the display
// shares, and only the changed rectangles are sent, so a step of play that
// moves the ball costs a few hundred pixels instead of the whole window.

namespace tp {
namespace {

constexpr int kBytesPerPixel = 4;

class SurfacePresenter : public Presenter {
 public:
  SurfacePresenter(SDL_Window* window, bool integer_scale) : window_(window), integer_scale_(integer_scale) {
    // Without this SDL may quietly keep the surface in an OpenGL texture.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) throw sdl_failure("the window has no surface of its own");
    if (surface->format->BytesPerPixel != kBytesPerPixel) {
      throw std::runtime_error("the window surface has " + std::to_string(surface->format->BitsPerPixel) +
                               " bits a pixel, not 32");
    }
  }

  void present(const PictureView& picture, const PictureChanges& changes) override {
    const std::size_t count = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
    if (count == 0 || picture.pixels.size() < count) return;
    // A surface lost with a resize is made again at the next present.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface || surface->format->BytesPerPixel != kBytesPerPixel) return;
    const bool surface_lost = surface != surface_ || surface->w != surface_width_ || surface->h != surface_height_;
    const PictureChanges drawn = surface_lost ? PictureChanges::everything() : shown_.differences(picture, changes);
    if (drawn.none()) return;
    const bool whole = drawn.all();
    if (whole) take_surface(surface, picture);

    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    auto* const pixels = static_cast<std::uint32_t*>(surface->pixels);
    rects_.clear();
    if (whole) {
      SDL_FillRect(surface, nullptr, black_);
      scaler_.draw(picture, PictureArea{0, 0, picture.width, picture.height}, pixels, surface->pitch);
    } else {
      for (const PictureArea& area : drawn.areas()) {
        const TargetArea target = scaler_.draw(picture, area, pixels, surface->pitch);
        if (!target.empty()) rects_.push_back(SDL_Rect{target.x, target.y, target.width, target.height});
      }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (whole) {
      SDL_UpdateWindowSurface(window_);
    } else if (!rects_.empty()) {
      SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
    }
  }

 private:
  // The picture is placed in the part of the surface that the window really
  // shows; asking the display costs a round trip, so only here.
  void take_surface(SDL_Surface* surface, const PictureView& picture) {
    surface_ = surface;
    surface_width_ = surface->w;
    surface_height_ = surface->h;
    const auto [width, height] = shown_part(real_window_size(window_), surface->w, surface->h);
    shown_.take(picture);
    scaler_.place(place_picture(width, height, picture.width, picture.height, integer_scale_), picture.width,
                  picture.height, width, height);
    std::vector<std::uint32_t> colours;
    for (const Rgb& colour : shown_.colours()) {
      colours.push_back(SDL_MapRGB(surface->format, colour.r, colour.g, colour.b));
    }
    black_ = SDL_MapRGB(surface->format, 0, 0, 0);
    scaler_.set_colours(colours, black_);
  }

  SDL_Window* window_;
  bool integer_scale_;
  SDL_Surface* surface_ = nullptr;
  int surface_width_ = 0;
  int surface_height_ = 0;
  ShownPixels shown_;
  PictureScaler scaler_;
  std::uint32_t black_ = 0;
  std::vector<SDL_Rect> rects_;
};

}  // namespace

std::unique_ptr<Presenter> make_surface_presenter(SDL_Window* window, bool integer_scale) {
  return std::make_unique<SurfacePresenter>(window, integer_scale);
}

}  // namespace tp
