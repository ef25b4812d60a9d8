/*
 * Plays the bomb sound after the shared break effect, even when that effect is skipped.
 */
#include "game/level/BlockBomb.h"
#include "game/sound/SoundManager.h"

namespace bw {

void BlockBomb::PlayAnimation() {
  BlockBase::PlayAnimation();
  if (SoundManager* sound = Sound()) sound->BombSound();
}

}  // namespace bw
