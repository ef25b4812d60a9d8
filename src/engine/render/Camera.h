#pragma once
// The orthographic camera of the world: HalfHeight world units from the screen's centre to
// its top edge; the width follows the screen's aspect. Screen points are device pixels with
// the origin at the top-left corner and y pointing down; world points have y pointing up.

#include "engine/Math.h"
#include "engine/render/Screen.h"

namespace bw {

class Camera final {
 public:
  Camera() = default;
  Camera(Screen screen, float halfHeight) : _screen(screen), _halfHeight(halfHeight) {}

  const Screen& GetScreen() const { return _screen; }
  void SetScreen(Screen s) { _screen = s; }
  float HalfHeight() const { return _halfHeight; }  // world units
  void SetHalfHeight(float h) { _halfHeight = h; }
  float HalfWidth() const { return _halfHeight * _screen.Aspect(); }
  Vec2 Position() const { return _position; }  // world point at the screen's centre
  void SetPosition(Vec2 p) { _position = p; }
  float PixelsPerUnit() const { return static_cast<float>(_screen.Height) / (2.0f * _halfHeight); }

  Vec2 ScreenToWorld(Vec2 screenPx) const {
    const float ppu = PixelsPerUnit();
    return {_position.x + (screenPx.x - _screen.Width * 0.5f) / ppu,
            _position.y - (screenPx.y - _screen.Height * 0.5f) / ppu};
  }
  Vec2 WorldToScreen(Vec2 world) const {
    const float ppu = PixelsPerUnit();
    return {(world.x - _position.x) * ppu + _screen.Width * 0.5f,
            _screen.Height * 0.5f - (world.y - _position.y) * ppu};
  }

 private:
  Screen _screen{};
  float _halfHeight = 5.0f;
  Vec2 _position{};
};

}  // namespace bw
