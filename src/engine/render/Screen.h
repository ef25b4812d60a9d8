#pragma once
// The device screen the game draws: its size in pixels and its density. In a window this
// screen is scaled to fit, letterboxed; headless it is an offscreen image of the same size.

namespace bw {

struct Screen {
  int Width = 1080;   // pixels
  int Height = 1920;  // pixels
  int Dpi = 400;      // dots per inch (1080x1920 at 400 dpi is a 5.5-inch phone)

  float Aspect() const { return static_cast<float>(Width) / static_cast<float>(Height); }
  float DiagonalInches() const;
};

}  // namespace bw
