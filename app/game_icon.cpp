/*
 * Draws the icon by running the game's own drawing code on a headless platform and copying a
 * square of its screen. The colours are set before the maze is drawn, and the ball goes on last,
 * over the maze.
 */
#include "app/game_icon.h"

#include "maze/show_maze.h"
#include "platform/headless/headless_platform.h"
#include "services/services.h"

namespace tp {
namespace {

// Maze A's frame runs from (90, 35) to (215, 160).
constexpr int kCropLeft = 89;
constexpr int kCropTop = 34;
constexpr int kCropSize = 128;
// The ball a few steps into the maze, clear of the walls beside the entry.
constexpr int kBallX = 92;
constexpr int kBallY = 157;
constexpr int kBallRadius = 1;
constexpr int kBallColour = 1;
constexpr int kBlueBackground = 1;
constexpr int kPalette = 1;
constexpr int kColours = 4;

}  // namespace

GameIcon draw_game_icon(int scale) {
  HeadlessPlatform platform;
  Services services(platform);
  Screen& screen = services.screen;
  screen.enter_graphics_mode();
  screen.set_colours(kBlueBackground, kPalette);
  show_maze(screen, 1);
  screen.draw_circle(kBallX, kBallY, kBallRadius, kBallColour);

  GameIcon icon;
  icon.size = kCropSize * scale;
  icon.pixels.resize(static_cast<std::size_t>(icon.size) * static_cast<std::size_t>(icon.size));
  for (int y = 0; y < icon.size; ++y) {
    for (int x = 0; x < icon.size; ++x) {
      // The division makes each screen pixel a block of scale by scale: at scale 2, columns 0 and
      // 1 both read screen column 89, and columns 2 and 3 read column 90.
      icon.pixels[static_cast<std::size_t>(y * icon.size + x)] =
          static_cast<std::uint8_t>(screen.read_pixel(kCropLeft + x / scale, kCropTop + y / scale));
    }
  }
  const PictureView shown = screen.picture();
  icon.palette.assign(shown.palette.begin(), shown.palette.begin() + kColours);
  return icon;
}

}  // namespace tp
