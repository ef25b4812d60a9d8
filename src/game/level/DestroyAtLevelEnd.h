#pragma once
// Removes its object once the level is won (PreWin or Won): leftovers such as falling
// bonuses and effects do not play on into the win screen. DestroyObject() removes it at once
// (for animation events).

#include "engine/Component.h"

namespace bw {

class DestroyAtLevelEnd final : public Component {
 public:
  void DestroyObject();

 protected:
  void OnUpdate(float dt) override;
};

}  // namespace bw
