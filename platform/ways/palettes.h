#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "services/picture.h"

namespace tp {

// The colours a machine may show the graphics screen's four colour numbers
// in, for every eye: the game's own, high contrast, one for red-green colour
// blindness (protanopia and deuteranopia) and one for blue-yellow colour
// blindness (tritanopia). They are a machine's colours, as a monitor's are:
// the picture keeps its colour numbers, and the game reads the same pixels
// whichever is shown. The text screen keeps its own colours.
enum class Palette { game, contrast, redgreen, blueyellow };

inline constexpr std::array<Palette, 4> kPalettes = {Palette::game, Palette::contrast, Palette::redgreen,
                                                     Palette::blueyellow};

std::string_view name_of(Palette palette);
std::optional<Palette> palette_named(std::string_view name);
// The one after it, back to the game's after the last (Alt+C).
Palette next_palette(Palette palette);
// The four colours a palette shows colour numbers 0 to 3 in (the floor and
// the background of the texts, the ball and the goal, the walls, the texts);
// nothing for the game's own, which follow the game's choice of colours.
std::optional<std::array<Rgb, 4>> colours_of(Palette palette);
// Puts a palette's colours on the picture's colours when the picture is the
// graphics screen (`picture_width` its width).
void show_in(Palette palette, std::span<Rgb> colours, int picture_width);

}  // namespace tp
