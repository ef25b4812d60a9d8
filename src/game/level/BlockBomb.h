#pragma once
// The bomb brick: breaks with a boom and hits its eight neighbours (the collision handler
// does the blast). Its picture is set by the brick factory.

#include "engine/Container.h"
#include "game/level/BlockBase.h"

namespace bw {

class BlockBomb final : public BlockBase {
 public:
  using Dependencies = Deps<GameFxController>;
  BlockBomb() = default;
  explicit BlockBomb(GameFxController& gameFxController) : BlockBase(gameFxController) {}

  void PlayAnimation() override;  // explosion, then the bomb sound
};

}  // namespace bw
