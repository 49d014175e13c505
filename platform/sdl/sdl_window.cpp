#include "platform/sdl/sdl_window.h"

#include <stdexcept>
#include <string>

#include "platform/sdl/placement.h"
#include "platform/sdl/window_manners.h"

namespace tp {
namespace {

constexpr int kAssumedRefreshHz = 60;

std::uint32_t argb(const Rgb& colour) {
  return 0xFF000000u | (std::uint32_t{colour.r} << 16) | (std::uint32_t{colour.g} << 8) | colour.b;
}

std::runtime_error sdl_failure(const char* what) { return std::runtime_error(std::string(what) + ": " + SDL_GetError()); }

}  // namespace

SdlWindow::SdlWindow(bool fullscreen, bool integer_scale, int width, int height) : integer_scale_(integer_scale) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!window_) throw sdl_failure("cannot open the window");
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) {
    SDL_DestroyWindow(window_);
    throw sdl_failure("cannot draw in the window");
  }
}

SdlWindow::~SdlWindow() {
  if (texture_) SDL_DestroyTexture(texture_);
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
}

Uint32 SdlWindow::id() const { return SDL_GetWindowID(window_); }

double SdlWindow::refresh_seconds() const {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_);
  const int hz = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0
                     ? mode.refresh_rate
                     : kAssumedRefreshHz;
  return 1.0 / hz;
}

void SdlWindow::toggle_fullscreen() {
  const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void SdlWindow::fit_texture(int width, int height) {
  if (texture_ && width == texture_width_ && height == texture_height_) return;
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
  texture_width_ = texture_ ? width : 0;
  texture_height_ = texture_ ? height : 0;
}

void SdlWindow::present(const PictureView& picture) {
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const auto count = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
  if (count > 0 && picture.pixels.size() >= count) {
    fit_texture(picture.width, picture.height);
    converted_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint8_t number = picture.pixels[i];
      converted_[i] = number < picture.palette.size() ? argb(picture.palette[number]) : 0xFF000000u;
    }
    int output_width = 0, output_height = 0;
    SDL_GetRendererOutputSize(renderer_, &output_width, &output_height);
    const Placement place = place_picture(output_width, output_height, picture.width, picture.height, integer_scale_);
    const SDL_Rect target{place.x, place.y, place.width, place.height};
    if (texture_) {
      SDL_UpdateTexture(texture_, nullptr, converted_.data(), picture.width * static_cast<int>(sizeof(std::uint32_t)));
      SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    }
  }
  SDL_RenderPresent(renderer_);
}

}  // namespace tp
