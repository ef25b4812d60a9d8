#pragma once
// The shape part of physics: a collider gives its object's body a shape (CircleCollider,
// BoxCollider). Sizes are in the object's local units and follow its world scale. A
// collider on an object without a Rigidbody makes the object a fixed static body.
//
// A trigger collider does not push anything: touching it calls OnTriggerEnter instead of
// OnContact. Disabling the collider (or deactivating its object) takes it out of collisions
// and queries until it is enabled again.

#include <memory>

#include "engine/Component.h"
#include "engine/Math.h"

class b2Fixture;
class b2Shape;

namespace bw {

class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
 public:
  // A world-space axis-aligned box.
  struct WorldBounds {
    Vec2 Min{};
    Vec2 Max{};
    Vec2 Center() const { return (Min + Max) * 0.5f; }
    Vec2 Size() const { return Max - Min; }
  };

  // Below this radius or half size (world units) a shape is left out of the world.
  static constexpr float MinShapeExtent = 0.001f;

  ~Collider() override;

  bool IsTrigger() const { return _trigger; }
  void SetTrigger(bool trigger);  // takes effect from the next step; existing touches are kept
  float Friction() const { return _friction; }
  void SetFriction(float friction);
  float Restitution() const { return _restitution; }  // 0 = no bounce, 1 = perfect bounce
  void SetRestitution(float restitution);
  // Approach speed (units/s) below which a hit does not bounce.
  float RestitutionThreshold() const { return _restitutionThreshold; }
  void SetRestitutionThreshold(float unitsPerSecond);
  float Density() const { return _density; }  // mass per square unit, for dynamic bodies
  void SetDensity(float density);
  Vec2 Offset() const { return _offset; }  // centre of the shape in the object's local space
  void SetOffset(Vec2 offset);

  // Whether the collider takes part in collisions and queries right now (enabled, object
  // active, and not scaled down to nothing).
  bool InWorld() const { return _fixture != nullptr; }
  Rigidbody* AttachedRigidbody() const;    // null for a fixed static body
  virtual WorldBounds Bounds() const = 0;  // of the shape at the object's current pose

 protected:
  Collider() = default;

  void OnCreated() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroyed() override;

  void ShapeChanged();  // the derived class's size changed: rebuild the shape

 private:
  friend class PhysicsWorld;

  // The shape in the body's frame for the given world scale of the object; null when it is
  // too small to collide (a ball that is still scaling up from zero).
  virtual std::unique_ptr<b2Shape> CreateShape(Vec2 worldScale) const = 0;
  void Detach();

  bool _trigger = false;
  float _friction = 0.0f;
  float _restitution = 0.0f;
  float _restitutionThreshold = 1.0f;
  float _density = 1.0f;
  Vec2 _offset{};
  bool _wantInWorld = false;       // enabled and active, as last told by OnEnable/OnDisable
  PhysicsWorld* _world = nullptr;  // not owned; null when not attached (or the world is gone)
  b2Fixture* _fixture = nullptr;   // owned by the body; null when not in the world
};

}  // namespace bw
