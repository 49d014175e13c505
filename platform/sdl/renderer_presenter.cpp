/*
 * Shows the picture through an SDL texture of the picture's own size. Each present() asks shown_
 * what differs, converts those areas into converted_ with the scaler at one to one, uploads them,
 * and then redraws the whole window from the texture. A full change goes through take_picture()
 * first, which readies the texture, buffer, placement and colours that the later partial updates
 * rely on.
 */
#include <SDL.h>

#include <string_view>
#include <vector>

#include "platform/sdl/picture_scaler.h"
#include "platform/sdl/placement.h"
#include "platform/sdl/presenter.h"
#include "platform/sdl/real_window_size.h"
#include "platform/sdl/shown_pixels.h"

// SDL's renderer: the changed pixels go into a texture of the picture's
// size, and the graphics card scales it into the window every present.

namespace tp {
namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;

// Laid out for SDL_PIXELFORMAT_ARGB8888: red 1, green 2, blue 3 gives 0xFF010203.
std::uint32_t argb(const Rgb& colour) {
  return kOpaque | (std::uint32_t{colour.r} << 16) | (std::uint32_t{colour.g} << 8) | colour.b;
}

class RendererPresenter : public Presenter {
 public:
  RendererPresenter(SDL_Window* window, bool integer_scale) : window_(window), integer_scale_(integer_scale) {
    // SDL reads this hint when a texture is created, so it has to be set before take_picture()
    // makes one.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) throw sdl_failure("cannot draw in the window");
    SDL_RendererInfo info{};
    rows_from_bottom_ = SDL_GetRendererInfo(renderer_, &info) == 0 && info.name &&
                        std::string_view(info.name).starts_with("opengl");
  }
  ~RendererPresenter() override {
    // The texture goes first: destroying the renderer frees its textures too, which would leave
    // this pointer dangling.
    if (texture_) SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
  }
  RendererPresenter(const RendererPresenter&) = delete;
  RendererPresenter& operator=(const RendererPresenter&) = delete;

  void present(const PictureView& picture, const PictureChanges& changes) override {
    const std::size_t count = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
    if (count == 0 || picture.pixels.size() < count) return;
    // Without a texture there is nothing to update in part. This also retries after a failed
    // creation, since texture_ is then still null.
    const PictureChanges drawn = texture_ ? shown_.differences(picture, changes) : PictureChanges::everything();
    if (drawn.none()) return;
    const bool whole = drawn.all();
    if (whole) {
      take_picture(picture);
      // Asking the display costs a round trip: only when all is shown again.
      real_ = real_window_size(window_);
    }
    if (!texture_) return;
    const int pitch = picture.width * static_cast<int>(sizeof(std::uint32_t));
    const auto update = [&](const PictureArea& area) {
      const TargetArea drawn = scaler_.draw(picture, area, converted_.data(), pitch);
      if (drawn.empty()) return;
      const SDL_Rect rect{drawn.x, drawn.y, drawn.width, drawn.height};
      // The buffer holds picture.width values a row, so in a picture 320 wide an area at x 10, y 2
      // starts at 2 * 320 + 10 = 650. The pitch stays that of the full row, not of the area.
      SDL_UpdateTexture(texture_, &rect, converted_.data() + drawn.y * picture.width + drawn.x, pitch);
    };
    if (whole) {
      update(PictureArea{0, 0, picture.width, picture.height});
    } else {
      for (const PictureArea& area : drawn.areas()) update(area);
    }

    int output_width = 0, output_height = 0;
    SDL_GetRendererOutputSize(renderer_, &output_width, &output_height);
    const WindowSize shown = shown_part(real_, output_width, output_height);
    Placement place = place_picture(shown.width, shown.height, picture.width, picture.height, integer_scale_);
    // OpenGL counts from the bottom of the size SDL believes in, so the part
    // the window really shows is that size's bottom.
    if (rows_from_bottom_) place.y += output_height - shown.height;
    const SDL_Rect target{place.x, place.y, place.width, place.height};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    // The back buffer's content is not kept after a present, so the bars and the whole texture are
    // drawn again even for a small change.
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    SDL_RenderPresent(renderer_);
  }

 private:
  void take_picture(const PictureView& picture) {
    // Compared before shown_ takes the new picture, while it still has the size the texture was
    // made for.
    if (!texture_ || picture.width != shown_.width() || picture.height != shown_.height()) {
      if (texture_) SDL_DestroyTexture(texture_);
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, picture.width,
                                   picture.height);
    }
    shown_.take(picture);
    converted_.assign(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height), kOpaque);
    // The texture is the picture's own size: one texel a pixel.
    scaler_.place(Placement{0, 0, picture.width, picture.height}, picture.width, picture.height, picture.width,
                  picture.height);
    std::vector<std::uint32_t> colours;
    for (const Rgb& colour : shown_.colours()) colours.push_back(argb(colour));
    // Colour numbers past the table come out as opaque black.
    scaler_.set_colours(colours, kOpaque);
  }

  SDL_Window* window_;
  bool integer_scale_;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  ShownPixels shown_;
  WindowSize real_;
  bool rows_from_bottom_ = false;
  PictureScaler scaler_;
  std::vector<std::uint32_t> converted_;
};

}  // namespace

std::unique_ptr<Presenter> make_renderer_presenter(SDL_Window* window, bool integer_scale) {
  return std::make_unique<RendererPresenter>(window, integer_scale);
}

}  // namespace tp
