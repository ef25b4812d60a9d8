#include "game/store/LevelGoldBar.h"

#include "engine/Container.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/UiRect.h"
#include "game/level/GameManager.h"
#include "game/store/BuyCoinsBar.h"
#include "game/ui/UiKit.h"

namespace bw {

namespace {
bool BallWaits(GameState state) {
  return state == GameState::Start || state == GameState::PreStart || state == GameState::Again;
}
}  // namespace

LevelGoldBar& LevelGoldBar::Create(Engine& engine, Container& sceneServices, GameObject& row) {
  UiRect& holder = UiKit::AddRect(engine, "LevelGoldBar", row).Stretch();
  auto& view = holder.Object().AddComponent<LevelGoldBar>();
  view._bar = &BuyCoinsBar::Create(engine, holder.Object(), sceneServices, /*listenToGoldChange=*/true);
  // Under the moves counter and clear of the top wall on a phone.
  view._bar->Object().GetComponent<UiRect>()->SetAnchor({1, 0.5f}).SetPivot({1, 0.5f}).SetPosition({-30, -62});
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
