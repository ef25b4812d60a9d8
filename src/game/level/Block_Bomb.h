#pragma once
// The bomb brick: breaks with a boom and hits its eight neighbours (the collision handler
// does the blast). Its picture is set by the brick factory.

#include "engine/Container.h"
#include "game/level/BlockBase.h"

namespace bw {

class Block_Bomb final : public BlockBase {
 public:
  using Dependencies = Deps<GameFxController>;
  Block_Bomb() = default;
  explicit Block_Bomb(GameFxController& gameFxController) : BlockBase(gameFxController) {}

  void PlayAnimation() override;  // explosion, then the bomb sound
};

}  // namespace bw
