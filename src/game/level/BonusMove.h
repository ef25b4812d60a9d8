#pragma once
// On every falling bonus: falls at Speed while the level is being played, hangs still while
// it is paused or being won, and goes away when the level is lost. The fall is the body's
// velocity (a dynamic body without gravity), so the paddle and the floor get their contacts.
// A body that is no longer dynamic (a caught bomb flying to its brick) is left alone.

#include "engine/Component.h"
#include "engine/Observable.h"
#include "game/level/GameEnums.h"

namespace bw {

class BonusMove final : public Component {
 public:
  // levelState: the level it falls in (not owned; null = it falls as in play).
  explicit BonusMove(const Observable<GameState>* levelState = nullptr) : _levelState(levelState) {}

  float Speed = 2.0f;  // world units per second, downward

 protected:
  void OnUpdate(float dt) override;

 private:
  const Observable<GameState>* _levelState;
};

}  // namespace bw
