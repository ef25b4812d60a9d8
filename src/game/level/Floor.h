#pragma once
// The floor under the paddle: a box along the bottom of the field. Whatever touches it or
// enters it (a ball, a missed bonus) goes to the level's rules (GameManager::FloorCollider).

#include "engine/Component.h"
#include "engine/Lifetime.h"

namespace bw {

class GameManager;

class Floor final : public Component {
 public:
  explicit Floor(GameManager& rules);  // rules: the level's, ending with it

 protected:
  void OnContact(const Contact& contact) override;
  void OnTriggerEnter(const Contact& contact) override;

 private:
  Ref<GameManager> _rules;
};

}  // namespace bw
