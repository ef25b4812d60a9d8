/*
 * Derives the play field's measures from the screen's pixels and density and from the camera's
 * half height; PlayWidth combines the other two screen measures.
 */
#include "game/level/GameConsts.h"

#include <cmath>

#include "engine/Log.h"

namespace bw {

float GameConsts::DeviceDiagonalSizeInInches(const Screen& screen) {
  const float w = static_cast<float>(screen.Width) / static_cast<float>(screen.Dpi);
  const float h = static_cast<float>(screen.Height) / static_cast<float>(screen.Dpi);
  const float inches = std::sqrt(w * w + h * h);
  Log::Debug("Getting device inches: {}", inches);
  return inches;
}

double GameConsts::CameraWidth(const Screen& screen, float halfHeight) {
  return 2.0 * static_cast<double>(halfHeight) * static_cast<double>(screen.Width) / static_cast<double>(screen.Height);
}

// With half height 5, a 1536x2048 screen at 264 dpi is 7.5 units wide and about 9.7 inches, so it
// gets 5.7; 1080x1920 at 400 dpi is about 5.5 inches and keeps its 5.625.
float GameConsts::PlayWidth(const Screen& screen, float halfHeight) {
  const double w = CameraWidth(screen, halfHeight);
  if (DeviceDiagonalSizeInInches(screen) > 7.1f && w > static_cast<double>(MAX_SCREEN_WIDTH)) return MAX_SCREEN_WIDTH;
  return static_cast<float>(w);
}

float GameConsts::TopLine(float halfHeight) {
  const float span = static_cast<float>(2.0 * static_cast<double>(halfHeight) * static_cast<double>(0.65f));
  return span * 0.5f;
}

}  // namespace bw
