/*
 * Checks the level state on each update and destroys its own object once winning starts; a null
 * state pointer turns the check off.
 */
#include "game/level/DestroyAtLevelEnd.h"

#include "engine/GameObject.h"

namespace bw {

void DestroyAtLevelEnd::DestroyObject() { Object().Destroy(); }

void DestroyAtLevelEnd::OnUpdate(float /*dt*/) {
  if (!_levelState) return;
  const GameState state = _levelState->Value();
  if (state == GameState::Won || state == GameState::PreWin) DestroyObject();
}

}  // namespace bw
