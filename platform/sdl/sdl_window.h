#pragma once

#include <SDL.h>

#include <memory>

#include "platform/report.h"
#include "platform/sdl/present_way.h"
#include "platform/sdl/presenter.h"
#include "services/picture.h"

namespace tp {

// The window and what it shows: the current picture, scaled to 4:3 with
// square-edged pixels and black bars. Needs SDL's video to be up.
class SdlWindow {
 public:
  // `way` automatic takes $TRUNDLEPATHS_PRESENT when it names a way; one
  // that names none is reported.
  SdlWindow(bool fullscreen, bool integer_scale, int width, int height, PresentWay way, const Report& report);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // `changes` since the last present; everything for a window that has lost
  // its picture (exposed, resized, switched).
  void present(const PictureView& picture, const PictureChanges& changes);
  void toggle_fullscreen();
  // On the whole screen, as SDL takes it.
  bool fullscreen() const;
  // Lets the window go without a word to the display, which has destroyed
  // it or gone away: SDL would wait for ever for the server's answer to
  // closing it.
  void abandon();
  // How long one picture of the display lasts.
  double refresh_seconds() const;
  Uint32 id() const;
  SDL_Window* sdl_window() const { return window_; }
  // The way taken: surface or renderer.
  PresentWay way() const { return way_; }

 private:
  SDL_Window* window_ = nullptr;
  PresentWay way_ = PresentWay::automatic;
  std::unique_ptr<Presenter> presenter_;
};

}  // namespace tp
