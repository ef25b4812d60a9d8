/*
 * Adds the "bomb" sound on top of the base brick's animation.
 */
#include "game/level/Block_Bomb.h"

namespace bw {

void Block_Bomb::PlayAnimation() {
  BlockBase::PlayAnimation();
  PlaySound("bomb");
}

}  // namespace bw
