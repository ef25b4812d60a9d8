#pragma once
// A text in its UiRect, in the game's rounded typeface. Sizes are reference units, scaled by
// the canvas (and the element's scale) to device pixels when drawn.

#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/render/IRenderer.h"
#include "engine/ui/IUiGraphic.h"

namespace bw {

class UiText final : public Component, public IUiGraphic {
 public:
  UiText() = default;
  explicit UiText(std::string text) : Text(std::move(text)) {}

  std::string Text;        // UTF-8
  float FontSize = 48.0f;  // reference units
  bool Bold = true;
  bw::Color Color{1, 1, 1, 1};
  TextAlign Align = TextAlign::Center;
  TextVAlign VAlign = TextVAlign::Middle;
  float OutlineWidth = 0.0f;  // reference units; 0 = none
  bw::Color OutlineColor{0, 0, 0, 1};
  Vec2 ShadowOffset{};  // reference units, y up ({0, -4} drops it below); zero = none
  bw::Color ShadowColor{0, 0, 0, 0.5f};
  bool Wrap = false;  // wrap at the rect's width
  bool RaycastTarget = false;

  // The renderer's style for this text at a pose (device pixels).
  TextStyle StyleAt(const UiPose& pose, float groupAlpha) const;

  void DrawUi(IRenderer& renderer, const UiPose& pose, float groupAlpha) override;
  bool IsRaycastTarget() const override { return RaycastTarget; }
  bool IsVisibleGraphic() const override { return Color.a > 0.0f && !Text.empty(); }
};

}  // namespace bw
