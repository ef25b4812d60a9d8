/*
 * Keeps a collider's settings and passes changes on to its Box2D fixture while there is one. The
 * fields are stored first in each setter, so they hold the wanted values even without a fixture.
 * Material changes are made in place, while size and offset changes ask PhysicsWorld for a
 * rebuild.
 */
#include "engine/Collider.h"

#include <box2d/box2d.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PhysicsWorld.h"
#include "engine/Rigidbody.h"

namespace bw {

namespace {

// Contacts mix their fixtures' friction and restitution when they begin; refresh the
// ones already touching so a change applies at once.
template <class F>
void ForEachContactOf(b2Fixture& fixture, F f) {
  // The body's list covers the contacts of all its fixtures, so those of this fixture have to be
  // picked out.
  for (b2ContactEdge* edge = fixture.GetBody()->GetContactList(); edge; edge = edge->next)
    if (edge->contact->GetFixtureA() == &fixture || edge->contact->GetFixtureB() == &fixture) f(*edge->contact);
}

}  // namespace

// The derived part is already gone here, so detaching must not call CreateShape or Bounds.
Collider::~Collider() { Detach(); }

void Collider::OnCreated() {
  // Set before the collider is handed over, so that the world finds the current state.
  _wantInWorld = IsActiveAndEnabled();
  GetEngine().Physics().AttachCollider(*this);
}

void Collider::OnEnable() {
  _wantInWorld = true;
  if (_world) _world->RefreshCollider(*this);
}

void Collider::OnDisable() {
  // The flag is recorded even with no world attached.
  _wantInWorld = false;
  if (_world) _world->RefreshCollider(*this);
}

void Collider::OnDestroyed() { Detach(); }

void Collider::Detach() {
  if (_world) _world->DetachCollider(*this);
}

void Collider::ShapeChanged() {
  if (_world) _world->RebuildCollider(*this);
}

Rigidbody* Collider::AttachedRigidbody() const { return Object().GetComponent<Rigidbody>(); }

void Collider::SetTrigger(bool trigger) {
  _trigger = trigger;
  if (_fixture) _fixture->SetSensor(trigger);
}

void Collider::SetFriction(float friction) {
  _friction = friction;
  if (!_fixture) return;
  _fixture->SetFriction(friction);
  ForEachContactOf(*_fixture, [](b2Contact& c) { c.ResetFriction(); });
}

void Collider::SetRestitution(float restitution) {
  _restitution = restitution;
  if (!_fixture) return;
  _fixture->SetRestitution(restitution);
  ForEachContactOf(*_fixture, [](b2Contact& c) { c.ResetRestitution(); });
}

void Collider::SetRestitutionThreshold(float unitsPerSecond) {
  _restitutionThreshold = unitsPerSecond;
  if (!_fixture) return;
  _fixture->SetRestitutionThreshold(unitsPerSecond);
  ForEachContactOf(*_fixture, [](b2Contact& c) { c.ResetRestitutionThreshold(); });
}

void Collider::SetDensity(float density) {
  _density = density;
  if (!_fixture) return;
  _fixture->SetDensity(density);
  // Box2D leaves a body's mass alone when a fixture's density changes; without this call the old
  // mass would stay.
  _world->ResetMass(*this);
}

void Collider::SetOffset(Vec2 offset) {
  if (offset == _offset) return;
  _offset = offset;
  ShapeChanged();
}

}  // namespace bw
