#pragma once

namespace tp {

// Where the picture goes in the window, in the window's pixels.
struct Placement {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const Placement&, const Placement&) = default;
};

// The picture is shown at the 4:3 of the monitor it was made for, as large as
// the window allows, centred with black bars where the shapes differ. With
// `integer_scale` each picture row becomes the same whole number of window
// rows, the largest that fits (at least one), and the width follows at 4:3.
Placement place_picture(int window_width, int window_height, int picture_width, int picture_height,
                        bool integer_scale);

}  // namespace tp
