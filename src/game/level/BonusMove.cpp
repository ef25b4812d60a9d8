/*
 * Turns the level state into motion each frame, through the body's velocity if there is one, else
 * by moving the object itself by Speed times dt.
 */
#include "game/level/BonusMove.h"

#include "engine/GameObject.h"
#include "engine/Rigidbody.h"

namespace bw {

void BonusMove::OnUpdate(float dt) {
  const GameState state = _levelState ? _levelState->Value() : GameState::Playing;
  if (state == GameState::Lose) {
    Object().Destroy();
    return;
  }
  const bool falling = state == GameState::Playing;
  if (auto* body = Object().GetComponent<Rigidbody>()) {
    if (body->Type() != Rigidbody::BodyType::Dynamic) return;
    // Written each frame, so pausing and resuming need no stored speed.
    body->SetVelocity(falling ? Vec2{0.0f, -Speed} : Vec2{});
  } else if (falling) {
    Object().SetPosition(Object().Position() + Vec2{0.0f, -Speed * dt});
  }
}

}  // namespace bw
