// Draws the program's icon from the game's own picture: maze A on the
// colour monitor's blue background, with the goal square and the ball just
// inside the entry, cropped to the frame with one pixel of background all
// round, and scaled up whole pixels at a time:
//
//   make_icon OUTPUT.png [SCALE]     (SCALE 1 gives 128 x 128)
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <variant>
#include <vector>

#include "app/png_writer.h"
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

std::vector<std::uint8_t> icon_pixels(const Screen& screen, int scale) {
  const int size = kCropSize * scale;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size * size));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      pixels[static_cast<std::size_t>(y * size + x)] =
          static_cast<std::uint8_t>(screen.read_pixel(kCropLeft + x / scale, kCropTop + y / scale));
  return pixels;
}

int make_icon(const std::string& output, int scale) {
  HeadlessPlatform platform;
  Services services(platform);
  Screen& screen = services.screen;
  screen.enter_graphics_mode();
  screen.set_colours(kBlueBackground, kPalette);
  show_maze(screen, 1);
  screen.draw_circle(kBallX, kBallY, kBallRadius, kBallColour);

  const std::vector<std::uint8_t> pixels = icon_pixels(screen, scale);
  const PictureView shown = screen.picture();
  PictureView icon;
  icon.width = kCropSize * scale;
  icon.height = kCropSize * scale;
  icon.pixels = pixels;
  icon.palette = shown.palette.first(kColours);
  auto png = encode_png(icon);
  if (auto* reason = std::get_if<std::string>(&png)) {
    std::cerr << "make_icon: " << *reason << '\n';
    return 1;
  }
  const auto& bytes = std::get<std::vector<std::uint8_t>>(png);
  std::ofstream file(output, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file) {
    std::cerr << "make_icon: cannot write " << output << '\n';
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace tp

int main(int argc, char** argv) {
  const int scale = argc == 3 ? std::atoi(argv[2]) : 1;
  if (argc < 2 || argc > 3 || scale < 1 || scale > 8) {
    std::cerr << "usage: make_icon OUTPUT.png [SCALE 1-8]\n";
    return 2;
  }
  return tp::make_icon(argv[1], scale);
}
