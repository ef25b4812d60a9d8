#pragma once
// Small conversions shared by the SDL drawing code (render/ only; never included by game code).

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/Math.h"

namespace bw::sdl {

inline Uint8 ToByte(float v01) { return static_cast<Uint8>(std::lround(std::clamp(v01, 0.0f, 1.0f) * 255.0f)); }
inline SDL_Color ToSdl(Color c) { return SDL_Color{ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }
inline Color FromBytes(Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
  return Color{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

}  // namespace bw::sdl
