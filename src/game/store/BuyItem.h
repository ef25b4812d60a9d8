#pragma once
// A gold pack in the store: the gold it gives and, while double gold is on, the "double" badge
// with the doubled amount.

#include "engine/Container.h"
#include "game/store/BuyBase.h"

namespace bw {

class FirstItemPurchase;
class GameStateController;

class BuyItem final : public BuyBase {
 public:
  using Dependencies = Deps<GameStateController>;
  explicit BuyItem(GameStateController& switches) : _switches(switches) {}

  FirstItemPurchase* _firstItemPurchase = nullptr;
  UiText* _goldText = nullptr;
  int _goldAmount = 0;  // shown on the card

  bool ShowsDoubleBadge() const;

 protected:
  void OnStart() override;

 private:
  GameStateController& _switches;
};

}  // namespace bw
