#pragma once
// Screen-size rules of the play field, shared by the board builder and the walls.

#include "engine/render/Screen.h"

namespace bw {

struct GameConsts {
  static constexpr float MAX_SCREEN_WIDTH = 5.7f;  // widest play width on large screens, world units

  // sqrt((w/dpi)^2 + (h/dpi)^2); logs "Getting device inches: <value>" at debug level.
  static float DeviceDiagonalSizeInInches(const Screen& screen);
  // Camera width in world units: 2 h * width / height, in double precision.
  static double CameraWidth(const Screen& screen, float halfHeight);
  // The play width: the camera width, or MAX_SCREEN_WIDTH on screens over 7.1 inches that are wider.
  static float PlayWidth(const Screen& screen, float halfHeight);
  // The top line of the play area: (2 h * 0.65f) * 0.5, that is 0.65 h.
  static float TopLine(float halfHeight);
};

}  // namespace bw
