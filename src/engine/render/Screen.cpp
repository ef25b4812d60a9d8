/*
 * Turns the pixel sides into inches and takes the hypotenuse: 2.7 by 4.8 gives about 5.5.
 */
#include "engine/render/Screen.h"

#include <cmath>

namespace bw {

float Screen::DiagonalInches() const {
  const float w = static_cast<float>(Width) / static_cast<float>(Dpi);
  const float h = static_cast<float>(Height) / static_cast<float>(Dpi);
  return std::sqrt(w * w + h * h);
}

}  // namespace bw
