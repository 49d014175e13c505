/*
 * Matches names exactly, case included; `automatic` has none and so gives nothing.
 */
#include "platform/sdl/present_way.h"

namespace tp {

std::optional<PresentWay> present_way_named(std::string_view name) {
  if (name == "surface") return PresentWay::surface;
  if (name == "renderer") return PresentWay::renderer;
  return std::nullopt;
}

}  // namespace tp
