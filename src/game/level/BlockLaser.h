#pragma once
// A laser block: a hit fires a beam along its row (horizontal) or column (vertical) that
// hits every brick in the line. It never breaks; after a shot it is busy for 0.5 s.

#include "engine/Container.h"
#include "engine/Lifetime.h"
#include "game/level/BlockBase.h"

namespace bw {

class GameObject;

class BlockLaser final : public BlockBase {
 public:
  static constexpr float BusySeconds = 0.5f;  // game time between two shots

  using Dependencies = Deps<GameFxController>;
  BlockLaser() = default;
  explicit BlockLaser(GameFxController& gameFxController) : BlockBase(gameFxController) {}

  bool IsBusy = false;  // a shot is running

  bool IsHorizontal() const { return _currentBrickType != BrickType::VerticalLaser; }
  // Starts a shot unless one is running: the laser sound, the beam, busy for 0.5 s.
  void PlayAnimationOnHit();
  GameObject* Beam() const { return _fx.Get(); }  // the beam of the last shot while it shows; may be null

 protected:
  void OnStart() override;  // hides the beam

 private:
  Ref<GameObject> _fx;
};

}  // namespace bw
