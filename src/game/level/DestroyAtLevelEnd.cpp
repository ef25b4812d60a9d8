#include "game/level/DestroyAtLevelEnd.h"

#include "engine/GameObject.h"
#include "game/level/GameManager.h"

namespace bw {

void DestroyAtLevelEnd::DestroyObject() { Object().Destroy(); }

void DestroyAtLevelEnd::OnUpdate(float /*dt*/) {
  const GameManager* gm = GameManager::Instance();
  if (!gm) return;
  const GameState state = gm->CurrentGameState.Value();
  if (state == GameState::Won || state == GameState::PreWin) DestroyObject();
}

}  // namespace bw
