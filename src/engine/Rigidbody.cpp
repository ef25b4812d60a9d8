/*
 * Passes a component's settings and motion requests to a Box2D body managed by the physics world.
 * Type, bullet, rotation lock and gravity scale are kept in fields, so they can be set without a
 * body; velocities, forces and impulses go straight to the body and are dropped when there is
 * none. Enabling, disabling or changing type asks the world to refresh the body.
 */
#include "engine/Rigidbody.h"

#include <box2d/box2d.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PhysicsWorld.h"

namespace bw {

Rigidbody::~Rigidbody() { Detach(); }

void Rigidbody::OnCreated() {
  _wantEnabled = IsActiveAndEnabled();
  GetEngine().Physics().AttachRigidbody(*this);
}

void Rigidbody::OnEnable() {
  _wantEnabled = true;
  if (_world) _world->RefreshRigidbody(*this);
}

void Rigidbody::OnDisable() {
  _wantEnabled = false;
  if (_world) _world->RefreshRigidbody(*this);
}

void Rigidbody::OnDestroyed() { Detach(); }

void Rigidbody::Detach() {
  // Reached from both OnDestroyed and the destructor; a null world makes the call do nothing.
  if (_world) _world->DetachRigidbody(*this);
}

void Rigidbody::SetType(BodyType type) {
  if (type == _type) return;
  _type = type;
  if (_world) _world->RefreshRigidbody(*this);
}

Vec2 Rigidbody::Velocity() const {
  if (!_body) return {};
  const b2Vec2& v = _body->GetLinearVelocity();
  return {v.x, v.y};
}

void Rigidbody::SetVelocity(Vec2 velocity) {
  if (_body) _body->SetLinearVelocity({velocity.x, velocity.y});
}

float Rigidbody::AngularVelocity() const { return _body ? _body->GetAngularVelocity() * Rad2Deg : 0.0f; }

void Rigidbody::SetAngularVelocity(float degreesPerSecond) {
  if (_body) _body->SetAngularVelocity(degreesPerSecond * Deg2Rad);
}

void Rigidbody::SetBullet(bool bullet) {
  _bullet = bullet;
  if (_body) _body->SetBullet(bullet);
}

void Rigidbody::SetFixedRotation(bool fixed) {
  _fixedRotation = fixed;
  if (_body) _body->SetFixedRotation(fixed);
}

void Rigidbody::SetGravityScale(float scale) {
  _gravityScale = scale;
  if (_body) _body->SetGravityScale(scale);
}

float Rigidbody::Mass() const { return _body ? _body->GetMass() : 0.0f; }

void Rigidbody::AddForce(Vec2 force) {
  if (!_body) return;
  // The true argument wakes a sleeping body, which would otherwise ignore the force.
  _body->ApplyForceToCenter({force.x, force.y}, true);
  if (_world) _world->_forcesApplied = true;
}

void Rigidbody::AddImpulse(Vec2 impulse) {
  if (_body) _body->ApplyLinearImpulseToCenter({impulse.x, impulse.y}, true);
}

void Rigidbody::MovePosition(Vec2 worldTarget) {
  if (_type != BodyType::Kinematic || !_world) {
    Object().SetPosition(worldTarget);  // the body follows before the next step
    return;
  }
  // Stored before the request. There is one target, so a later call replaces an earlier one.
  _moveTarget = worldTarget;
  _world->RequestMove(*this);
}

}  // namespace bw
