#include "engine/ui/UiGroup.h"

#include "engine/GameObject.h"

namespace bw {

float UiGroup::AlphaAt(const GameObject& object) {
  float alpha = 1.0f;
  for (const GameObject* o = &object; o; o = o->Parent())
    if (const UiGroup* g = o->GetComponent<UiGroup>(); g && g->Enabled()) alpha *= Clamp01(g->Alpha);
  return alpha;
}

bool UiGroup::InteractableAt(const GameObject& object) {
  for (const GameObject* o = &object; o; o = o->Parent())
    if (const UiGroup* g = o->GetComponent<UiGroup>(); g && g->Enabled() && !g->Interactable) return false;
  return true;
}

}  // namespace bw
