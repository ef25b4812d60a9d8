#pragma once
// Settings shared by a UI subtree: Alpha multiplies every image and text below (a fade of a
// whole panel), Interactable=false disables every widget below, BlocksRaycasts=false lets
// pointer events pass through the subtree to what lies behind.

#include "engine/Component.h"

namespace bw {

class GameObject;

class UiGroup final : public Component {
 public:
  float Alpha = 1.0f;  // 0..1
  bool Interactable = true;
  bool BlocksRaycasts = true;

  // The combined values of the enabled groups on `object` and above it.
  static float AlphaAt(const GameObject& object);
  static bool InteractableAt(const GameObject& object);
};

}  // namespace bw
