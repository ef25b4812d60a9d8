#pragma once
// On the flame of fire mode (a child of the ball): keeps it drawn upright whatever the ball does.

#include "engine/Component.h"

namespace bw {

class Fireball final : public Component {
 protected:
  void OnUpdate(float dt) override;
};

}  // namespace bw
