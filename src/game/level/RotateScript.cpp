/*
 * Turns the object by Speed times the frame's time each update.
 */
#include "game/level/RotateScript.h"

#include "engine/GameObject.h"

namespace bw {

void RotateScript::OnUpdate(float dt) { Object().SetLocalRotation(Object().LocalRotation() + Speed * dt); }

}  // namespace bw
