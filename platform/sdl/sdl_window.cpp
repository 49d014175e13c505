#include "platform/sdl/sdl_window.h"

#include <string>

#include "platform/sdl/window_manners.h"

namespace tp {
namespace {

constexpr int kAssumedRefreshHz = 60;

PresentWay way_asked_for(PresentWay given, const Report& report) {
  if (given != PresentWay::automatic) return given;
  const char* named = SDL_getenv(kPresentWayVariable);
  if (!named || !*named) return PresentWay::automatic;
  if (const auto way = present_way_named(named)) return *way;
  report(std::string(kPresentWayVariable) + " is '" + named + "', not surface or renderer; the window chooses by itself");
  return PresentWay::automatic;
}

}  // namespace

SdlWindow::SdlWindow(bool fullscreen, bool integer_scale, int width, int height, PresentWay way,
                     const Report& report) {
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!window_) throw sdl_failure("cannot open the window");
  // The window surface sends only what changed and needs no graphics driver:
  // on a display without a graphics card that is a hundredth of the
  // renderer's cost, and with one it is no dearer. Where the video driver
  // has no surface of its own, the renderer shows the picture instead.
  way_ = way_asked_for(way, report);
  try {
    if (way_ == PresentWay::renderer) {
      presenter_ = make_renderer_presenter(window_, integer_scale);
    } else {
      try {
        presenter_ = make_surface_presenter(window_, integer_scale);
        way_ = PresentWay::surface;
      } catch (const std::runtime_error&) {
        if (way_ == PresentWay::surface) throw;
        presenter_ = make_renderer_presenter(window_, integer_scale);
        way_ = PresentWay::renderer;
      }
    }
  } catch (...) {
    SDL_DestroyWindow(window_);
    throw;
  }
}

SdlWindow::~SdlWindow() {
  if (!window_) return;
  presenter_.reset();
  SDL_DestroyWindow(window_);
}

void SdlWindow::abandon() {
  static_cast<void>(presenter_.release());
  window_ = nullptr;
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

bool SdlWindow::fullscreen() const { return SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP; }

void SdlWindow::toggle_fullscreen() {
  SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void SdlWindow::present(const PictureView& picture, const PictureChanges& changes) {
  presenter_->present(picture, changes);
}

}  // namespace tp
