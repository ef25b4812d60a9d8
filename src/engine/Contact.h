#pragma once
// One side of a contact, as handed to OnContact / OnTriggerEnter after the physics step
// that produced it. Each object of a touching pair gets its own view ("this" is the object
// receiving it). Pointers are valid for the rest of the frame (destruction is deferred).

#include "engine/Math.h"

namespace bw {

class Collider;
class GameObject;

struct Contact {
  GameObject* Other = nullptr;        // the object touched; never null when delivered
  Collider* OtherCollider = nullptr;  // its collider that touched; never null when delivered
  Collider* ThisCollider = nullptr;   // our collider that touched; never null when delivered
  Vec2 Point{};                       // world point of contact (centre of the overlap for triggers)
  Vec2 Normal{};                      // unit, pointing from the other object toward this one
  Vec2 RelativeVelocity{};            // our velocity minus the other's at the point, just before impact (units/s)
  Vec2 Velocity{};                    // our body's velocity after the step, i.e. after any bounce (units/s)
};

}  // namespace bw
