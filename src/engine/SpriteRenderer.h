#pragma once
// Draws an image at its object's world position, rotation and scale, through the camera.
// Registers with the project's RenderWorld while it is active and enabled (none bound, as in
// bare engine tests: it simply draws nothing).
//
//   auto& sprite = brick.AddComponent<SpriteRenderer>("art/world/brick_blue.svg", Vec2{0.9f, 0.45f});
//   sprite.FadeTo(0.0f, 0.3f).OnComplete([&] { brick.Destroy(); });

#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Tween.h"
#include "engine/render/IRenderer.h"
#include "engine/render/IWorldDrawable.h"

namespace bw {

class RenderWorld;

class SpriteRenderer final : public Component, public IWorldDrawable {
 public:
  SpriteRenderer() = default;
  explicit SpriteRenderer(std::string image, Vec2 size = {1.0f, 1.0f}) : Image(std::move(image)), Size(size) {}

  std::string Image;       // path under data/ (SVG or PNG); empty draws nothing
  Vec2 Size{1.0f, 1.0f};   // world units, before the object's scale
  Vec2 Pivot{0.5f, 0.5f};  // the point of the image at the object's position: 0..1, y down
  Color Tint{};            // multiplies the image's colours
  float Alpha = 1.0f;      // 0..1, multiplies Tint.a (what fades animate)
  bool FlipX = false;
  bool FlipY = false;
  FillMethod Fill = FillMethod::None;
  FillOrigin Origin = FillOrigin::Start;
  float FillAmount = 1.0f;  // 0..1 of the image shown

  int SortingOrder() const override { return _sortingOrder; }
  void SetSortingOrder(int order) { _sortingOrder = order; }

  // Tweens on this sprite, linked to its object (they end when it is destroyed).
  Tween FadeTo(float alpha, float durationSeconds);
  Tween TintTo(Color tint, float durationSeconds);
  Tween FillTo(float amount, float durationSeconds);

  // The screen rect the image covers before rotation, in device pixels.
  RectF ScreenRect(const Camera& camera) const;
  void Draw(IRenderer& renderer, const Camera& camera) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  int _sortingOrder = 0;
  RenderWorld* _world = nullptr;  // where it is registered; null when not
  ImageDraw _draw;
};

}  // namespace bw
