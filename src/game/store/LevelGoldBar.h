#pragma once
// The level screen's gold bar ("GoldBar"): the wallet's gold at the lower left, across from the
// in-level boosters and their prices, shown while the ball waits on the paddle (when gold buys
// boosters and a press may open the store) and hidden while the ball is in play or the level
// has ended, so it never takes a tap meant for the paddle.

#include "engine/Component.h"
#include "engine/Subscription.h"

namespace bw {

class BuyCoinsBar;
class Container;
class Engine;
class GameManager;

class LevelGoldBar final : public Component {
 public:
  // On a canvas of its own in the level scene (needs its popup service and the level).
  static LevelGoldBar& Create(Engine& engine, Container& sceneServices);

  BuyCoinsBar* Bar() const { return _bar; }

 protected:
  void OnStart() override;

 private:
  BuyCoinsBar* _bar = nullptr;
  GameManager* _game = nullptr;  // not owned; null in a scene without a level
  Subscription _state;
};

}  // namespace bw
