#pragma once
// The root of a UI tree: it lays its children out on a reference resolution and scales that to
// the device screen. Every UI element below it is a GameObject with a UiRect; UiSystem draws
// canvases in SortingOrder (higher on top) and routes pointer events to them.
//
// With the default 1080x1920 reference a phone of 1080x1920 draws at scale 1; a 1536x2048
// tablet at 1.42 when matching width (the canvas is 1080x1440 reference units) or 1.07 when
// matching height (1440x1920).

#include <memory>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/render/Screen.h"
#include "engine/ui/UiPose.h"

namespace bw {

class UiSystem;

class UiCanvas final : public Component {
 public:
  Vec2 ReferenceResolution{1080.0f, 1920.0f};  // reference units the layout is authored in
  float MatchWidthOrHeight = 0.0f;             // 0 = scale to the width, 1 = to the height, blended in log space
  int SortingOrder = 0;                        // higher draws on top and gets pointer events first

  float ScaleFactor() const;    // device pixels per reference unit
  Vec2 Size() const;            // the canvas in reference units (the screen / ScaleFactor)
  Screen DeviceScreen() const;  // the project's Screen, or the 1080x1920 default when none is bound
  UiPose RootPose() const;      // the canvas rect: origin bottom-left, the whole screen

  // The scale for a screen and reference (the rule above), for layouts computed off-line.
  static float ComputeScale(const Screen& screen, Vec2 reference, float matchWidthOrHeight);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  UiSystem* _system = nullptr;  // where it registered; valid while _systemAlive holds
  std::weak_ptr<char> _systemAlive;
};

}  // namespace bw
