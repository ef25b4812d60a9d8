/*
 * Combines group settings by walking from an object up to its root, using the first UiGroup of
 * each object: alphas multiply (0.5 under 0.5 gives 0.25), while one non-interactable group
 * disables everything below it.
 */
#include "engine/ui/UiGroup.h"

#include "engine/GameObject.h"
#include "engine/ui/UiParts.h"

namespace bw {

float UiGroup::AlphaAt(const GameObject& object) {
  float alpha = 1.0f;
  for (const GameObject* o = &object; o; o = o->Parent())
    if (const UiGroup* g = UiPartsOf(*o).Group; g && g->Enabled()) alpha *= Clamp01(g->Alpha);
  return alpha;
}

bool UiGroup::InteractableAt(const GameObject& object) {
  for (const GameObject* o = &object; o; o = o->Parent())
    if (const UiGroup* g = UiPartsOf(*o).Group; g && g->Enabled() && !g->Interactable) return false;
  return true;
}

}  // namespace bw
