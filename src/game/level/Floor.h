#pragma once
// The floor under the paddle: a box along the bottom of the field. Whatever touches it or
// enters it (a ball, a missed bonus) goes to GameManager::FloorCollider.

#include "engine/Component.h"

namespace bw {

class Floor final : public Component {
 protected:
  void OnContact(const Contact& contact) override;
  void OnTriggerEnter(const Contact& contact) override;
};

}  // namespace bw
