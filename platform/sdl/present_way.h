#pragma once

#include <optional>
#include <string_view>

namespace tp {

// How the window puts the picture on the display. The window surface sends
// only the changed pixels to the display, scaled here; the renderer hands the
// whole picture to the graphics card's driver every time, which is cheap only
// on a real card. Automatic takes the window surface wherever the video
// driver has one of its own and the renderer elsewhere.
enum class PresentWay { automatic, surface, renderer };

// The way a user names: "surface" or "renderer"; nothing for any other name.
std::optional<PresentWay> present_way_named(std::string_view name);

// The environment variable that forces a way when the command line does not.
inline constexpr char kPresentWayVariable[] = "TRUNDLEPATHS_PRESENT";

}  // namespace tp
