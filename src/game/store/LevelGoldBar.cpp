#include "game/store/LevelGoldBar.h"

#include "engine/Container.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiRect.h"
#include "game/level/GameManager.h"
#include "game/store/BuyCoinsBar.h"

namespace bw {

namespace {
bool BallWaits(GameState state) {
  return state == GameState::Start || state == GameState::PreStart || state == GameState::Again;
}
}  // namespace

LevelGoldBar& LevelGoldBar::Create(Engine& engine, Container& sceneServices) {
  GameObject& canvas = engine.CreateObject("LevelGoldBarCanvas");
  canvas.AddComponent<UiCanvas>();
  auto& view = canvas.AddComponent<LevelGoldBar>();
  view._bar = &BuyCoinsBar::Create(engine, canvas, sceneServices, /*listenToGoldChange=*/true);
  // Across from the booster column, at the height of its lowest button.
  view._bar->Object().GetComponent<UiRect>()->SetAnchor({0, 0}).SetPivot({0, 0}).SetPosition({36, 340});
  view._bar->Object().SetLocalScale(0.85f);  // a little smaller than the map's: it sits on the field
  view._game = sceneServices.TryResolve<GameManager>();
  return view;
}

void LevelGoldBar::OnStart() {
  if (!_game) return;
  _state =
      _game->CurrentGameState.Subscribe([this](const GameState& state) { _bar->Object().SetActive(BallWaits(state)); });
}

}  // namespace bw
