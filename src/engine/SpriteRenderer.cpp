/*
 * Turns a component's image settings and its object's transform into one DrawImage call. OnEnable
 * registers it with the project's RenderWorld and OnDisable takes it out again. The tweens write
 * to the same public fields that Draw reads, so their effect shows at the next draw.
 */
#include "engine/SpriteRenderer.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/TweenManager.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderWorld.h"

namespace bw {

void SpriteRenderer::OnEnable() {
  _world = GetEngine().ProjectContainer().TryResolve<RenderWorld>();
  if (_world) _world->Register(this);
}

void SpriteRenderer::OnDisable() {
  if (_world) _world->Unregister(this);
  _world = nullptr;
}

// The lambdas hold a bare this, so the link matters: it ends the tween when the object is
// destroyed, before a setter touches a dead sprite.
Tween SpriteRenderer::FadeTo(float alpha, float durationSeconds) {
  return GetEngine()
      .Tweens()
      .To<float>([this] { return Alpha; }, [this](float a) { Alpha = a; }, alpha, durationSeconds)
      .SetLink(Object());
}

Tween SpriteRenderer::TintTo(Color tint, float durationSeconds) {
  return GetEngine()
      .Tweens()
      .To<Color>([this] { return Tint; }, [this](Color c) { Tint = c; }, tint, durationSeconds)
      .SetLink(Object());
}

Tween SpriteRenderer::FillTo(float amount, float durationSeconds) {
  return GetEngine()
      .Tweens()
      .To<float>([this] { return FillAmount; }, [this](float f) { FillAmount = f; }, amount, durationSeconds)
      .SetLink(Object());
}

RectF SpriteRenderer::ScreenRect(const Camera& camera) const {
  const GameObject& o = Object();
  const Vec2 centre = camera.WorldToScreen(o.Position());
  const Vec2 scale = o.LossyScale();
  const float ppu = camera.PixelsPerUnit();
  // A Size.x of 2 at scale -0.5 and 100 pixels per unit gives 100; the sign only decides the
  // mirroring.
  const float w = Size.x * std::fabs(scale.x) * ppu;
  const float h = Size.y * std::fabs(scale.y) * ppu;
  // A negative scale mirrors the image about its pivot.
  const float px = (scale.x < 0.0f) != FlipX ? 1.0f - Pivot.x : Pivot.x;
  // A negative scale and a flip cancel out. With just one of them and Pivot.y 0.2, py is 0.8.
  const float py = (scale.y < 0.0f) != FlipY ? 1.0f - Pivot.y : Pivot.y;
  return {centre.x - px * w, centre.y - py * h, w, h};
}

void SpriteRenderer::Draw(IRenderer& renderer, const Camera& camera) {
  if (Image.empty()) return;
  const float alpha = Tint.a * Alpha;
  if (alpha <= 0.0f) return;
  const Vec2 scale = Object().LossyScale();
  ImageDraw& d = _draw;  // reused: the path's buffer is not reallocated every frame
  d.Image = Image;
  d.Dst = ScreenRect(camera);
  // Negated so that a NaN size is rejected along with an empty one.
  if (!(d.Dst.W > 0.0f && d.Dst.H > 0.0f)) return;
  // Must mirror as ScreenRect does, or the pivot would not match the rectangle's placement.
  d.FlipX = (scale.x < 0.0f) != FlipX;
  d.FlipY = (scale.y < 0.0f) != FlipY;
  d.Pivot = {d.FlipX ? 1.0f - Pivot.x : Pivot.x, d.FlipY ? 1.0f - Pivot.y : Pivot.y};
  d.Rotation = -Object().Rotation();  // world turns counter-clockwise, the screen clockwise
  d.Tint = Color{Tint.r, Tint.g, Tint.b, alpha};
  d.Fill = Fill;
  d.Origin = Origin;
  d.FillAmount = FillAmount;
  renderer.DrawImage(d);
}

}  // namespace bw
