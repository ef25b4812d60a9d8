#include "game/level/BlockBomb.h"

namespace bw {

void BlockBomb::PlayAnimation() {
  BlockBase::PlayAnimation();
  PlaySound("bomb");
}

}  // namespace bw
