#pragma once
// The UI components of one object, found once and kept with the object until its components
// change: the layout, hit-test and drawing walks run every frame over every widget, and
// searching the components there (a dynamic cast per component) was most of their cost.
//
// The lists keep the components' order and may hold disabled ones: callers check Enabled()
// or IsActiveAndEnabled() as they need, at the moment they use them.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/IUiGraphic.h"
#include "engine/ui/IUiLayout.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiGroup.h"
#include "engine/ui/UiRect.h"

namespace bw {

struct UiParts final : GameObject::UiAnnex {
  std::uint64_t Version = 0;
  UiGroup* Group = nullptr;    // the first one, as GetComponent<UiGroup>
  UiRect* Rect = nullptr;      // the first one, as GetComponent<UiRect>
  UiCanvas* Canvas = nullptr;  // the first one, as GetComponent<UiCanvas>
  std::vector<std::pair<Component*, IUiGraphic*>> Graphics;
  std::vector<std::pair<Component*, IUiLayout*>> Layouts;
};

inline const UiParts& UiPartsOf(const GameObject& o) {
  // Only the UI puts an annex on an object, and it is always a UiParts.
  auto* parts = static_cast<UiParts*>(o.GetUiAnnex());
  if (parts && parts->Version == o.ComponentsVersion()) return *parts;
  if (!parts) {
    auto made = std::make_unique<UiParts>();
    parts = made.get();
    o.SetUiAnnex(std::move(made));
  }
  parts->Version = o.ComponentsVersion();
  parts->Group = o.GetComponent<UiGroup>();
  parts->Rect = o.GetComponent<UiRect>();
  parts->Canvas = o.GetComponent<UiCanvas>();
  parts->Graphics.clear();
  parts->Layouts.clear();
  for (const auto& c : o.Components()) {
    if (auto* g = dynamic_cast<IUiGraphic*>(c.get())) parts->Graphics.emplace_back(c.get(), g);
    if (auto* l = dynamic_cast<IUiLayout*>(c.get())) parts->Layouts.emplace_back(c.get(), l);
  }
  return *parts;
}

}  // namespace bw
