/*
 * Turns a text's reference-unit fields into the renderer's pixel style for a pose and group alpha,
 * then draws with it.
 */
#include "engine/ui/UiText.h"

namespace bw {

TextStyle UiText::StyleAt(const UiPose& pose, float groupAlpha) const {
  const Vec2 px = pose.PixelScale();
  const float alpha = Clamp01(groupAlpha);
  TextStyle style;
  // The vertical scale sizes the glyphs: a FontSize of 48 at px.y 0.5 gives 24 pixels.
  style.SizePx = FontSize * px.y;
  style.Bold = Bold;
  style.Fill = {Color.r, Color.g, Color.b, Color.a * alpha};
  style.Align = Align;
  style.VAlign = VAlign;
  style.OutlinePx = OutlineWidth * px.y;
  style.Outline = {OutlineColor.r, OutlineColor.g, OutlineColor.b, OutlineColor.a * alpha};
  // The y sign flips: {0, -4} at scale 1 becomes {0, 4}.
  style.ShadowOffset = {ShadowOffset.x * px.x, -ShadowOffset.y * px.y};
  style.Shadow = {ShadowColor.r, ShadowColor.g, ShadowColor.b, ShadowColor.a * alpha};
  style.Wrap = Wrap;
  return style;
}

void UiText::DrawUi(IRenderer& renderer, const UiPose& pose, float groupAlpha) {
  if (Text.empty() || Color.a * groupAlpha <= 0.0f) return;
  renderer.DrawText(Text, pose.UnrotatedDeviceRect(), StyleAt(pose, groupAlpha));
}

}  // namespace bw
