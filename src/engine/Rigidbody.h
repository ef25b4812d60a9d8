#pragma once
// A physics body for its object. The body follows the object: moving the object's
// transform moves the body before the next step, and after each step a dynamic (or moving
// kinematic) body writes its pose back into the object. Colliders on the same object give
// the body its shapes; an object with colliders but no Rigidbody gets a fixed static body.
//
// Units: world units (about a metre), seconds of game time, degrees.

#include "engine/Component.h"
#include "engine/Math.h"

class b2Body;

namespace bw {

class PhysicsWorld;

class Rigidbody final : public Component {
 public:
  enum class BodyType { Static, Kinematic, Dynamic };

  explicit Rigidbody(BodyType type = BodyType::Dynamic) : _type(type) {}
  ~Rigidbody() override;

  BodyType Type() const { return _type; }
  void SetType(BodyType type);

  Vec2 Velocity() const;  // units/s
  void SetVelocity(Vec2 velocity);
  float AngularVelocity() const;  // degrees/s, counter-clockwise
  void SetAngularVelocity(float degreesPerSecond);

  // Continuous collision also against other moving bodies (fast balls against the paddle).
  bool IsBullet() const { return _bullet; }
  void SetBullet(bool bullet);
  bool FixedRotation() const { return _fixedRotation; }
  void SetFixedRotation(bool fixed);
  float GravityScale() const { return _gravityScale; }
  void SetGravityScale(float scale);

  float Mass() const;  // from the colliders' density and area; 0 for static and kinematic bodies

  void AddForce(Vec2 force);      // at the centre of mass, for the next step only
  void AddImpulse(Vec2 impulse);  // at the centre of mass, changes the velocity at once

  // Kinematic bodies: reach this world position at the end of the next step by moving
  // there (so what they push against sees their speed). Other bodies: jump there.
  void MovePosition(Vec2 worldTarget);

 protected:
  void OnCreated() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroyed() override;

 private:
  friend class PhysicsWorld;

  void Detach();

  BodyType _type;
  bool _bullet = false;
  bool _fixedRotation = false;
  float _gravityScale = 1.0f;
  bool _wantEnabled = false;       // enabled and active, as last told by OnEnable/OnDisable
  PhysicsWorld* _world = nullptr;  // not owned; null when not attached (or the world is gone)
  b2Body* _body = nullptr;         // owned by the world; null when not attached
  Vec2 _moveTarget{};
  Vec2 _velocityBeforeMove{};
};

}  // namespace bw
