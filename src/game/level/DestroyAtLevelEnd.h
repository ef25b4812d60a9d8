#pragma once
// Removes its object once the level is won (PreWin or Won): leftovers such as falling
// bonuses and effects do not play on into the win screen. DestroyObject() removes it at once
// (for animation events).

#include "engine/Component.h"
#include "engine/Observable.h"
#include "game/level/GameEnums.h"

namespace bw {

class DestroyAtLevelEnd final : public Component {
 public:
  // levelState: the level it ends with (not owned; null = it stays until destroyed).
  explicit DestroyAtLevelEnd(const Observable<GameState>* levelState = nullptr) : _levelState(levelState) {}

  void DestroyObject();

 protected:
  void OnUpdate(float dt) override;

 private:
  const Observable<GameState>* _levelState;
};

}  // namespace bw
