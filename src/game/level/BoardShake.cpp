/*
 * Moves a target object around a stored rest position for a limited time. ShakeBoard records the
 * rest point and the duration, each update advances the clock and makes the jumps that have come
 * due, and Stop puts the target back. A shake counts as running while _time is below _duration, so
 * Stop ends it by zeroing both.
 */
#include "game/level/BoardShake.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/render/RenderWorld.h"

namespace bw {

GameObject& BoardShake::Target() { return Parent ? *Parent : Object(); }

void BoardShake::ShakeBoard() {
  // Back to rest first, or the shifted position would become the new rest point and the board
  // would drift.
  if (IsShaking()) Target().SetLocalPosition(_rest);
  _rest = Target().LocalPosition();
  _duration = std::max(Duration, 0.0f);
  _time = 0.0f;
  _nextJump = 0.0f;
  _angle = GetEngine().Rand().Range(0.0f, 360.0f);
  if (_duration <= 0.0f) Stop();
}

void BoardShake::Jump() {
  // Each jump goes roughly to the other side of the last one, turned by up to Randomness.
  _angle += 180.0f + GetEngine().Rand().Range(-Randomness, Randomness);
  // Falls from 1 to 0: with the defaults, 0.1 s into 0.4 s leaves 0.75, a reach of 0.1125 units.
  const float fade = 1.0f - _time / _duration;
  const float radians = _angle * std::numbers::pi_v<float> / 180.0f;
  _offset = Vec2{std::cos(radians), std::sin(radians)} * (Strength * fade);
  if (const auto* world = GetEngine().ProjectContainer().TryResolve<RenderWorld>(); world && world->ReducedMotion)
    _offset = {};  // reduced motion: the board stays put
  // 0.4 s and 12 jumps give one about every 0.033 s; a Vibrato below 1 counts as 1, so the
  // division stays valid.
  _nextJump += _duration / static_cast<float>(std::max(Vibrato, 1));
}

void BoardShake::OnUpdate(float dt) {
  if (!IsShaking()) return;
  _time += dt;
  if (_time >= _duration) {
    Stop();
    return;
  }
  while (_nextJump <= _time) Jump();
  Target().SetLocalPosition(_rest + _offset);
}

void BoardShake::OnDisable() {
  if (IsShaking()) Stop();
}

void BoardShake::Stop() {
  Target().SetLocalPosition(_rest);
  _offset = Vec2{};
  _duration = 0.0f;
  _time = 0.0f;
}

}  // namespace bw
