#pragma once
// A picture decoded at run time (an offer's picture downloaded from the network), as plain
// pixels the renderer can take without decoding anything: 32-bit values 0xAARRGGBB (straight,
// not premultiplied alpha), row by row from the top-left corner.

#include <cstdint>
#include <vector>

namespace bw {

struct PicturePixels {
  int Width = 0;   // pixels
  int Height = 0;  // pixels
  std::vector<std::uint32_t> Pixels;

  float Aspect() const { return Height > 0 ? static_cast<float>(Width) / static_cast<float>(Height) : 0.0f; }
};

}  // namespace bw
