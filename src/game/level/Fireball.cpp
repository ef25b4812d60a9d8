/*
 * Sets the world rotation, not the local one, to zero on each update, cancelling the turn
 * inherited from the ball.
 */
#include "game/level/Fireball.h"

#include "engine/GameObject.h"

namespace bw {

void Fireball::OnUpdate(float /*dt*/) { Object().SetRotation(0.0f); }

}  // namespace bw
