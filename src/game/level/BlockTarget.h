#pragma once
// The target block: a hit sends a homing spark to a random breakable brick (the collision
// handler flies it). It never breaks and fires again at every contact.

#include "game/level/BlockSimple.h"

namespace bw {

class Animator;

class BlockTarget final : public BlockSimple {
 public:
  static constexpr const char* SpawnClip = "Spawn";

  using Dependencies = Deps<GameFxController>;
  BlockTarget() = default;
  explicit BlockTarget(GameFxController& gameFxController) : BlockSimple(gameFxController) {}

  // The launch flash of its core and the spawn sound.
  void PlaySpawnAnimation();
  int SpawnCount() const { return _spawnCount; }  // spawn animations played so far

 protected:
  void OnStart() override;

 private:
  Animator* _animation = nullptr;  // on the target's object; null until its first frame
  int _spawnCount = 0;
};

}  // namespace bw
