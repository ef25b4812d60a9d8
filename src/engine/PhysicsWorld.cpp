#include "engine/PhysicsWorld.h"

#include "engine/Engine.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>

#include "engine/Collider.h"
#include "engine/Component.h"
#include "engine/Contact.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Rigidbody.h"

namespace bw {

namespace {

// Kinematic moves longer than this in one step jump there (Box2D caps travel at 2 units a step).
constexpr float MaxMoveDistance = 0.75f * b2_maxTranslation;

b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
Vec2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }

b2BodyType ToB2(Rigidbody::BodyType type) {
  switch (type) {
    case Rigidbody::BodyType::Static:
      return b2_staticBody;
    case Rigidbody::BodyType::Kinematic:
      return b2_kinematicBody;
    case Rigidbody::BodyType::Dynamic:
      return b2_dynamicBody;
  }
  return b2_staticBody;
}

// Box2D only hands out user data through non-const access.
Collider* ColliderOf(const b2Fixture& fixture) {
  return reinterpret_cast<Collider*>(const_cast<b2Fixture&>(fixture).GetUserData().pointer);
}

// Whether an object should still hear about contacts.
bool CanReceive(const Collider& collider) {
  const GameObject& object = collider.Object();
  return !collider.IsDestroyed() && !object.IsDestroyed() && object.ActiveInHierarchy();
}

template <class F>
class QueryCallback final : public b2QueryCallback {
 public:
  explicit QueryCallback(F f) : _f(std::move(f)) {}
  bool ReportFixture(b2Fixture* fixture) override {
    _f(*fixture);
    return true;
  }

 private:
  F _f;
};

// Exact overlap of a fixture's shape with a query shape. Box fixtures carry a thin skin
// (Box2D's polygon radius) that keeps resting contacts stable; queries test the bare box.
bool ShapesOverlap(const b2Fixture& fixture, const b2Shape& query, const b2Transform& queryXf) {
  const b2Shape* shape = fixture.GetShape();
  b2PolygonShape bare;
  if (shape->GetType() == b2Shape::e_polygon) {
    bare = *static_cast<const b2PolygonShape*>(shape);
    bare.m_radius = 0.0f;
    shape = &bare;
  }
  return b2TestOverlap(shape, 0, &query, 0, fixture.GetBody()->GetTransform(), queryXf);
}

}  // namespace

// The body of one object and what feeds it.
struct PhysicsWorld::BodyRecord {
  GameObject* Owner = nullptr;
  b2Body* Body = nullptr;   // null only while its creation waits for the step to end
  Rigidbody* Rb = nullptr;  // null = a fixed static body made for colliders
  std::vector<Collider*> Colliders;
  std::uint64_t SyncedVersion = 0;  // the owner's transform version the body matches
  Vec2 ShapeScale{1.0f, 1.0f};      // world scale the fixtures were built for
  b2Vec2 LastPosition{0.0f, 0.0f};  // body pose last synced or written back
  float LastAngle = 0.0f;
  int Layer = 0;
  std::size_t Index = 0;  // in _records
  bool Retired = false;   // its object was destroyed: no more collisions
  bool Deferred = false;  // waiting in _deferred
  bool Changed = false;   // waiting in _changed
  bool BadLayerLogged = false;
};

// A begin-touch recorded during the step, from A's point of view.
struct PhysicsWorld::Touch {
  Collider* A = nullptr;
  Collider* B = nullptr;
  // A handler may free objects at once (a scene loaded from a step run outside a frame).
  std::weak_ptr<char> LifeA;
  std::weak_ptr<char> LifeB;
  bool Sensor = false;
  Vec2 Point{};
  Vec2 NormalAB{};    // unit, from A toward B
  Vec2 VelocityAB{};  // A's velocity minus B's at the point, before the impact
};

// Only records: no game code may run while the simulation is locked.
class PhysicsWorld::ContactRecorder final : public b2ContactListener {
 public:
  explicit ContactRecorder(PhysicsWorld& world) : _world(world) {}

  void BeginContact(b2Contact* contact) override {
    b2Fixture& fa = *contact->GetFixtureA();
    b2Fixture& fb = *contact->GetFixtureB();
    Collider* a = ColliderOf(fa);
    Collider* b = ColliderOf(fb);
    if (!a || !b) return;
    Touch touch;
    touch.A = a;
    touch.B = b;
    touch.LifeA = a->Token().Weak();
    touch.LifeB = b->Token().Weak();
    touch.Sensor = fa.IsSensor() || fb.IsSensor();
    b2Body& ba = *fa.GetBody();
    b2Body& bb = *fb.GetBody();
    const int points = touch.Sensor ? 0 : contact->GetManifold()->pointCount;
    if (points > 0) {
      b2WorldManifold manifold;
      contact->GetWorldManifold(&manifold);
      b2Vec2 p = manifold.points[0];
      if (points > 1) p = 0.5f * (manifold.points[0] + manifold.points[1]);
      touch.Point = FromB2(p);
      touch.NormalAB = FromB2(manifold.normal);
      touch.VelocityAB = FromB2(ba.GetLinearVelocityFromWorldPoint(p) - bb.GetLinearVelocityFromWorldPoint(p));
    } else {
      // Triggers have no contact points: use the middle of the boxes' overlap.
      const b2AABB& boxA = fa.GetAABB(contact->GetChildIndexA());
      const b2AABB& boxB = fb.GetAABB(contact->GetChildIndexB());
      b2Vec2 lo = b2Max(boxA.lowerBound, boxB.lowerBound);
      b2Vec2 hi = b2Min(boxA.upperBound, boxB.upperBound);
      touch.Point = FromB2(0.5f * (lo + hi));
      touch.NormalAB = FromB2(boxB.GetCenter() - boxA.GetCenter()).Normalized();
      touch.VelocityAB = FromB2(ba.GetLinearVelocity() - bb.GetLinearVelocity());
    }
    _world._touches.push_back(touch);
  }

 private:
  PhysicsWorld& _world;
};

class PhysicsWorld::LayerFilter final : public b2ContactFilter {
 public:
  explicit LayerFilter(PhysicsWorld& world) : _world(world) {}

  bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
    auto* ra = reinterpret_cast<BodyRecord*>(fa->GetBody()->GetUserData().pointer);
    auto* rb = reinterpret_cast<BodyRecord*>(fb->GetBody()->GetUserData().pointer);
    if (!ra || !rb || !ColliderOf(*fa) || !ColliderOf(*fb)) return false;
    return (_world._collisionMasks[ra->Layer] & PhysicsLayers::Bit(rb->Layer)) != 0;
  }

 private:
  PhysicsWorld& _world;
};

PhysicsWorld::PhysicsWorld(Engine& engine)
    : _engine(engine),
      _world(std::make_unique<b2World>(b2Vec2(0.0f, 0.0f))),
      _recorder(std::make_unique<ContactRecorder>(*this)),
      _filter(std::make_unique<LayerFilter>(*this)) {
  // Forces last one step: cleared after a step that had any, not by walking every body (the
  // bricks) after each step.
  _world->SetAutoClearForces(false);
  _collisionMasks.fill(PhysicsLayers::All);
  _layerNames[0] = "Default";
  _world->SetContactListener(_recorder.get());
  _world->SetContactFilter(_filter.get());
}

PhysicsWorld::~PhysicsWorld() {
  // Components that outlive the world (they should not) must not reach into it.
  for (auto& record : _records) {
    if (record->Rb) {
      record->Rb->_world = nullptr;
      record->Rb->_body = nullptr;
    }
    for (Collider* c : record->Colliders) {
      c->_world = nullptr;
      c->_fixture = nullptr;
    }
  }
  _world.reset();
}

// ---- stepping ------------------------------------------------------------------------

void PhysicsWorld::Step(float dt) {
  _queryDirty = true;
  SyncTransforms();
  if (!(dt > 0.0f)) return;

  for (Rigidbody* rb : _moving) {
    b2Body* body = rb->_body;
    if (!body || body->GetType() != b2_kinematicBody) continue;
    rb->_velocityBeforeMove = FromB2(body->GetLinearVelocity());
    const b2Vec2 delta = ToB2(rb->_moveTarget) - body->GetPosition();
    if (delta.LengthSquared() > MaxMoveDistance * MaxMoveDistance) {
      // Too far for one step of motion (Box2D caps a step's travel): jump instead.
      body->SetTransform(ToB2(rb->_moveTarget), body->GetAngle());
    } else {
      body->SetLinearVelocity((1.0f / dt) * delta);
    }
    body->SetAwake(true);
  }

  _touches.clear();
  _world->Step(dt, VelocityIterations, PositionIterations);
  if (_forcesApplied) {
    _world->ClearForces();
    _forcesApplied = false;
  }
  FlushDeferred();

  for (Rigidbody* rb : _moving) {
    if (rb->_body && rb->_body->GetType() == b2_kinematicBody)
      rb->_body->SetLinearVelocity(ToB2(rb->_velocityBeforeMove));
  }
  _moving.clear();

  WriteBack();
  DeliverTouches();
}

void PhysicsWorld::SyncForQuery() {
  // Queries come many times a frame (the bot traces paths): sync only when something moved,
  // was created or removed since the last sync.
  const std::uint64_t epoch = _engine.TransformEpoch();
  if (!_queryDirty && epoch == _queryEpoch) return;
  SyncTransforms();
  _queryEpoch = _engine.TransformEpoch();
  _queryDirty = false;
}

void PhysicsWorld::SyncTransforms() {
  // Nearly every body (the bricks) stays as it was from step to step: only the records whose
  // object moved, changed layer or went since the last sync are looked at, in the order of
  // the records, as when every record was looked at.
  if (_changed.empty()) return;
  std::vector<BodyRecord*> changed = std::move(_syncing);
  changed.clear();
  changed.swap(_changed);
  std::sort(changed.begin(), changed.end(),
            [](const BodyRecord* a, const BodyRecord* b) { return a->Index < b->Index; });
  for (BodyRecord* record : changed) record->Changed = false;
  for (BodyRecord* record : changed) {
    if (!record->Body) continue;  // synced when its body is made
    const GameObject& owner = *record->Owner;
    if (owner.IsDestroyed() ? record->Retired
                            : owner.TransformVersion() == record->SyncedVersion && owner.Layer == record->Layer)
      continue;
    SyncRecord(*record);
  }
  _syncing = std::move(changed);
}

void PhysicsWorld::NoteChanged(GameObject& owner) { QueueSync(*static_cast<BodyRecord*>(owner._physicsRecord)); }

void PhysicsWorld::QueueSync(BodyRecord& record) {
  if (record.Changed) return;
  record.Changed = true;
  _changed.push_back(&record);
}

void PhysicsWorld::SyncRecord(BodyRecord& record) {
  if (!record.Body) return;
  GameObject& owner = *record.Owner;
  if (owner.IsDestroyed()) {
    // Gone at the end of the frame; it stops colliding right away.
    if (!record.Retired) {
      record.Retired = true;
      record.Body->SetEnabled(false);
    }
    return;
  }
  if (int layer = LayerOf(record); layer != record.Layer) {
    record.Layer = layer;
    for (Collider* c : record.Colliders)
      if (c->_fixture) c->_fixture->Refilter();
  }
  const std::uint64_t version = owner.TransformVersion();
  if (version == record.SyncedVersion) return;
  record.SyncedVersion = version;

  const Vec2 scale = owner.LossyScale();
  if (!(scale == record.ShapeScale)) {
    record.ShapeScale = scale;
    for (Collider* c : record.Colliders) {
      DropFixture(*c);
      RefreshFixture(record, *c);
    }
  }
  const b2Vec2 position = ToB2(owner.Position());
  const float angle = owner.Rotation() * Deg2Rad;
  if (position != record.LastPosition || angle != record.LastAngle) {
    record.Body->SetTransform(position, angle);
    record.LastPosition = position;
    record.LastAngle = angle;
    if (record.Body->GetType() != b2_staticBody) record.Body->SetAwake(true);
  }
}

void PhysicsWorld::WriteBack() {
  // Only bodies with a rigidbody move: the list of them, in the order of the records.
  if (_withRigidbodyDirty) {
    _withRigidbody.clear();
    for (auto& owned : _records)
      if (owned->Rb) _withRigidbody.push_back(owned.get());
    _withRigidbodyDirty = false;
  }
  for (BodyRecord* moving : _withRigidbody) {
    BodyRecord& record = *moving;
    if (!record.Rb || !record.Body || record.Retired) continue;
    const b2Body& body = *record.Body;
    if (body.GetType() == b2_staticBody || !body.IsEnabled() || !body.IsAwake()) continue;
    const b2Vec2& position = body.GetPosition();
    const float angle = body.GetAngle();
    if (position == record.LastPosition && angle == record.LastAngle) continue;
    GameObject& owner = *record.Owner;
    if (position != record.LastPosition) owner.SetPosition(FromB2(position));
    if (angle != record.LastAngle) owner.SetRotation(angle * Rad2Deg);
    record.LastPosition = position;
    record.LastAngle = angle;
    record.SyncedVersion = owner.TransformVersion();
  }
}

void PhysicsWorld::DeliverTouches() {
  _lastStepTouches = static_cast<int>(_touches.size());
  std::vector<Touch> batch;
  batch.swap(_touches);  // handlers may even step again
  for (std::size_t i = 0; i < batch.size(); ++i) {
    const Touch& touch = batch[i];
    bool seen = false;
    for (std::size_t j = 0; j < i && !seen; ++j) {
      const Touch& earlier = batch[j];
      seen = (earlier.A == touch.A && earlier.B == touch.B) || (earlier.A == touch.B && earlier.B == touch.A);
    }
    // Each side's contact points at the other, so both must still exist.
    auto bothExist = [&touch] { return !touch.LifeA.expired() && !touch.LifeB.expired(); };
    if (seen || !bothExist()) continue;

    auto velocityOf = [this](Collider& c) {
      BodyRecord* record = FindRecord(c.Object());
      return record && record->Body ? FromB2(record->Body->GetLinearVelocity()) : Vec2{};
    };
    const Contact forA{&touch.B->Object(),  touch.B, touch.A, touch.Point, -touch.NormalAB, touch.VelocityAB,
                       velocityOf(*touch.A)};
    const Contact forB{&touch.A->Object(),  touch.A, touch.B, touch.Point, touch.NormalAB, -touch.VelocityAB,
                       velocityOf(*touch.B)};
    auto deliver = [&](Collider& receiver, const Contact& contact) {
      GameObject& object = receiver.Object();
      for (std::size_t k = 0; bothExist() && CanReceive(receiver) && k < object.Components().size(); ++k) {
        Component& component = *object.Components()[k];
        if (component.IsDestroyed() || !component.IsActiveAndEnabled()) continue;
        if (touch.Sensor)
          component.OnTriggerEnter(contact);
        else
          component.OnContact(contact);
      }
    };
    deliver(*touch.A, forA);
    if (bothExist()) deliver(*touch.B, forB);
  }
  if (_touches.empty()) {
    batch.clear();
    _touches.swap(batch);  // keeps the buffer for the next step
  }
}

// ---- settings ------------------------------------------------------------------------

Vec2 PhysicsWorld::Gravity() const { return FromB2(_world->GetGravity()); }
void PhysicsWorld::SetGravity(Vec2 gravity) { _world->SetGravity(ToB2(gravity)); }
int PhysicsWorld::BodyCount() const { return _world->GetBodyCount(); }

void PhysicsWorld::SetLayerCollision(int layerA, int layerB, bool collide) {
  assert(PhysicsLayers::IsValid(layerA) && PhysicsLayers::IsValid(layerB) && "SetLayerCollision: layers are 0..31");
  if (!PhysicsLayers::IsValid(layerA) || !PhysicsLayers::IsValid(layerB)) return;
  if (collide) {
    _collisionMasks[layerA] |= PhysicsLayers::Bit(layerB);
    _collisionMasks[layerB] |= PhysicsLayers::Bit(layerA);
  } else {
    _collisionMasks[layerA] &= ~PhysicsLayers::Bit(layerB);
    _collisionMasks[layerB] &= ~PhysicsLayers::Bit(layerA);
  }
  RefilterAll();
}

bool PhysicsWorld::LayersCollide(int layerA, int layerB) const {
  if (!PhysicsLayers::IsValid(layerA) || !PhysicsLayers::IsValid(layerB)) return false;
  return (_collisionMasks[layerA] & PhysicsLayers::Bit(layerB)) != 0;
}

void PhysicsWorld::SetLayerName(int layer, std::string name) {
  assert(PhysicsLayers::IsValid(layer) && "SetLayerName: layers are 0..31");
  if (!PhysicsLayers::IsValid(layer)) return;
  _layerNames[layer] = std::move(name);
}

const std::string& PhysicsWorld::LayerName(int layer) const {
  static const std::string none;
  return PhysicsLayers::IsValid(layer) ? _layerNames[layer] : none;
}

int PhysicsWorld::LayerFromName(std::string_view name) const {
  if (name.empty()) return -1;
  for (int i = 0; i < PhysicsLayers::Count; ++i)
    if (_layerNames[i] == name) return i;
  return -1;
}

std::uint32_t PhysicsWorld::LayerMask(std::initializer_list<std::string_view> names) const {
  std::uint32_t mask = 0;
  for (std::string_view name : names) {
    int layer = LayerFromName(name);
    if (layer < 0)
      Log::Warning("Physics: no layer is named '{}'; it is left out of the mask", name);
    else
      mask |= PhysicsLayers::Bit(layer);
  }
  return mask;
}

void PhysicsWorld::RefilterAll() {
  for (auto& record : _records)
    for (Collider* c : record->Colliders)
      if (c->_fixture) c->_fixture->Refilter();
}

int PhysicsWorld::LayerOf(BodyRecord& record) {
  const int layer = record.Owner->Layer;
  if (PhysicsLayers::IsValid(layer)) return layer;
  if (!record.BadLayerLogged) {
    record.BadLayerLogged = true;
    Log::Error("Physics: object '{}' has layer {} (layers are 0..31); it collides as layer 0", record.Owner->Name,
               layer);
  }
  return 0;
}

// ---- queries -------------------------------------------------------------------------

bool PhysicsWorld::Accepts(const b2Fixture& fixture, std::uint32_t layerMask) const {
  const Collider* collider = ColliderOf(fixture);
  const auto* record =
      reinterpret_cast<const BodyRecord*>(const_cast<b2Fixture&>(fixture).GetBody()->GetUserData().pointer);
  if (!collider || !record || record->Retired || record->Owner->IsDestroyed()) return false;
  const int layer =
      PhysicsLayers::IsValid(record->Owner->Layer) ? record->Owner->Layer : 0;  // live: may change between syncs
  return (layerMask & PhysicsLayers::Bit(layer)) != 0;
}

std::vector<Collider*> PhysicsWorld::OverlapPoint(Vec2 point, std::uint32_t layerMask) {
  SyncForQuery();
  std::vector<Collider*> found;
  const b2Vec2 p = ToB2(point);
  QueryCallback callback([&](b2Fixture& fixture) {
    if (Accepts(fixture, layerMask) && fixture.TestPoint(p)) found.push_back(ColliderOf(fixture));
  });
  b2AABB box;
  box.lowerBound = p - b2Vec2(b2_epsilon, b2_epsilon);
  box.upperBound = p + b2Vec2(b2_epsilon, b2_epsilon);
  _world->QueryAABB(&callback, box);
  return found;
}

std::vector<Collider*> PhysicsWorld::OverlapBox(Vec2 center, Vec2 size, float angleDegrees, std::uint32_t layerMask) {
  // A box with no width or height still finds what its line or point touches.
  const float hx = std::max(std::fabs(size.x) * 0.5f, b2_epsilon);
  const float hy = std::max(std::fabs(size.y) * 0.5f, b2_epsilon);
  SyncForQuery();
  b2PolygonShape query;
  query.SetAsBox(hx, hy);
  query.m_radius = 0.0f;
  const b2Transform xf(ToB2(center), b2Rot(angleDegrees * Deg2Rad));
  std::vector<Collider*> found;
  QueryCallback callback([&](b2Fixture& fixture) {
    if (Accepts(fixture, layerMask) && ShapesOverlap(fixture, query, xf)) found.push_back(ColliderOf(fixture));
  });
  b2AABB box;
  query.ComputeAABB(&box, xf, 0);
  _world->QueryAABB(&callback, box);
  return found;
}

std::vector<Collider*> PhysicsWorld::OverlapCircle(Vec2 center, float radius, std::uint32_t layerMask) {
  if (!(radius > 0.0f)) return OverlapPoint(center, layerMask);
  SyncForQuery();
  b2CircleShape query;
  query.m_radius = radius;
  const b2Transform xf(ToB2(center), b2Rot(0.0f));
  std::vector<Collider*> found;
  QueryCallback callback([&](b2Fixture& fixture) {
    if (Accepts(fixture, layerMask) && ShapesOverlap(fixture, query, xf)) found.push_back(ColliderOf(fixture));
  });
  b2AABB box;
  query.ComputeAABB(&box, xf, 0);
  _world->QueryAABB(&callback, box);
  return found;
}

std::optional<PhysicsWorld::RayHit> PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float maxDistance,
                                                          std::uint32_t layerMask, bool hitTriggers) {
  const Vec2 unit = direction.Normalized();
  if (unit == Vec2{} || !(maxDistance > 0.0f)) return std::nullopt;
  SyncForQuery();

  class Callback final : public b2RayCastCallback {
   public:
    Callback(const PhysicsWorld& world, std::uint32_t mask, bool triggers)
        : _world(world), _mask(mask), _triggers(triggers) {}
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
      if (!_world.Accepts(*fixture, _mask) || (fixture->IsSensor() && !_triggers)) return -1.0f;  // ignore it
      Best = RayHit{ColliderOf(*fixture), FromB2(point), FromB2(normal), fraction};
      return fraction;  // only nearer hits from now on
    }
    std::optional<RayHit> Best;

   private:
    const PhysicsWorld& _world;
    std::uint32_t _mask;
    bool _triggers;
  };

  Callback callback(*this, layerMask, hitTriggers);
  _world->RayCast(&callback, ToB2(origin), ToB2(origin + unit * maxDistance));
  if (callback.Best) callback.Best->Distance *= maxDistance;  // fraction of the ray -> units
  return callback.Best;
}

// ---- bodies and fixtures -------------------------------------------------------------

PhysicsWorld::BodyRecord* PhysicsWorld::FindRecord(const GameObject& owner) const {
  auto it = _byOwner.find(&owner);
  return it == _byOwner.end() ? nullptr : it->second;
}

PhysicsWorld::BodyRecord& PhysicsWorld::RecordFor(GameObject& owner) {
  if (BodyRecord* found = FindRecord(owner)) return *found;
  auto record = std::make_unique<BodyRecord>();
  record->Owner = &owner;
  record->Index = _records.size();
  BodyRecord& ref = *record;
  _records.push_back(std::move(record));
  _byOwner.emplace(&owner, &ref);
  owner._physicsRecord = &ref;
  QueueSync(ref);
  return ref;
}

void PhysicsWorld::RemoveRecordIfUnused(BodyRecord& record) {
  _queryDirty = true;
  if (record.Rb || !record.Colliders.empty()) return;
  if (record.Body) {
    if (_world->IsLocked()) {
      record.Body->GetUserData().pointer = 0;
      _doomedBodies.push_back(record.Body);
    } else {
      _world->DestroyBody(record.Body);
    }
  }
  if (record.Deferred) std::erase(_deferred, &record);
  if (record.Changed) std::erase(_changed, &record);
  _withRigidbodyDirty = true;
  record.Owner->_physicsRecord = nullptr;
  _byOwner.erase(record.Owner);
  const std::size_t index = record.Index;
  if (index + 1 != _records.size()) {
    std::swap(_records[index], _records.back());
    _records[index]->Index = index;
  }
  _records.pop_back();  // frees the record
}

void PhysicsWorld::Apply(BodyRecord& record) {
  _queryDirty = true;
  if (_world->IsLocked()) {
    if (!record.Deferred) {
      record.Deferred = true;
      _deferred.push_back(&record);
    }
    return;
  }
  if (!record.Body) CreateBody(record);
  ApplyBodySettings(record);
  for (Collider* c : record.Colliders) RefreshFixture(record, *c);
}

void PhysicsWorld::CreateBody(BodyRecord& record) {
  _queryDirty = true;
  GameObject& owner = *record.Owner;
  b2BodyDef def;
  def.type = record.Rb ? ToB2(record.Rb->_type) : b2_staticBody;
  def.position = ToB2(owner.Position());
  def.angle = owner.Rotation() * Deg2Rad;
  def.userData.pointer = reinterpret_cast<std::uintptr_t>(&record);
  record.Body = _world->CreateBody(&def);
  record.SyncedVersion = owner.TransformVersion();
  record.ShapeScale = owner.LossyScale();
  record.LastPosition = def.position;
  record.LastAngle = def.angle;
  record.Layer = LayerOf(record);
  QueueSync(record);
}

void PhysicsWorld::ApplyBodySettings(BodyRecord& record) {
  b2Body& body = *record.Body;
  const Rigidbody* rb = record.Rb;
  body.SetType(rb ? ToB2(rb->_type) : b2_staticBody);
  body.SetBullet(rb && rb->_bullet);
  body.SetFixedRotation(rb && rb->_fixedRotation);
  body.SetGravityScale(rb ? rb->_gravityScale : 1.0f);
  body.SetEnabled(!record.Retired && (!rb || rb->_wantEnabled));
  if (record.Rb) record.Rb->_body = record.Body;
}

void PhysicsWorld::RefreshFixture(BodyRecord& record, Collider& collider) {
  _queryDirty = true;
  if (!collider._wantInWorld) {
    DropFixture(collider);
    return;
  }
  if (collider._fixture) return;
  if (!record.Body || _world->IsLocked()) {
    Apply(record);  // waits for the step to end
    return;
  }
  std::unique_ptr<b2Shape> shape = collider.CreateShape(record.ShapeScale);
  if (!shape) return;  // scaled down to nothing
  b2FixtureDef def;
  def.shape = shape.get();
  def.density = collider._density;
  def.friction = collider._friction;
  def.restitution = collider._restitution;
  def.restitutionThreshold = collider._restitutionThreshold;
  def.isSensor = collider._trigger;
  def.userData.pointer = reinterpret_cast<std::uintptr_t>(&collider);
  collider._fixture = record.Body->CreateFixture(&def);
}

void PhysicsWorld::DropFixture(Collider& collider) {
  _queryDirty = true;
  b2Fixture* fixture = collider._fixture;
  if (!fixture) return;
  collider._fixture = nullptr;
  if (_world->IsLocked()) {
    fixture->GetUserData().pointer = 0;  // the recorder and filter ignore it from now on
    _doomedFixtures.push_back(fixture);
  } else {
    fixture->GetBody()->DestroyFixture(fixture);
  }
}

void PhysicsWorld::FlushDeferred() {
  _queryDirty = true;
  for (b2Fixture* fixture : _doomedFixtures) fixture->GetBody()->DestroyFixture(fixture);
  _doomedFixtures.clear();
  for (b2Body* body : _doomedBodies) _world->DestroyBody(body);
  _doomedBodies.clear();
  std::vector<BodyRecord*> deferred;
  deferred.swap(_deferred);
  for (BodyRecord* record : deferred) {
    record->Deferred = false;
    Apply(*record);
  }
}

// ---- component hooks -----------------------------------------------------------------

void PhysicsWorld::AttachRigidbody(Rigidbody& body) {
  BodyRecord& record = RecordFor(body.Object());
  if (record.Rb && record.Rb != &body) {
    assert(false && "An object takes one Rigidbody: remove the second AddComponent<Rigidbody>()");
    Log::Error("Physics: object '{}' already has a Rigidbody; the second one is ignored", body.Object().Name);
    RemoveRecordIfUnused(record);
    return;
  }
  record.Rb = &body;
  _withRigidbodyDirty = true;
  body._world = this;
  Apply(record);
}

void PhysicsWorld::DetachRigidbody(Rigidbody& body) {
  BodyRecord* record = FindRecord(body.Object());
  body._world = nullptr;
  body._body = nullptr;
  std::erase(_moving, &body);
  if (!record || record->Rb != &body) return;
  record->Rb = nullptr;
  _withRigidbodyDirty = true;
  if (record->Colliders.empty())
    RemoveRecordIfUnused(*record);
  else
    Apply(*record);  // the colliders stay, as a fixed static body
}

void PhysicsWorld::RefreshRigidbody(Rigidbody& body) {
  if (BodyRecord* record = FindRecord(body.Object()); record && record->Rb == &body) Apply(*record);
}

void PhysicsWorld::RequestMove(Rigidbody& body) {
  if (std::find(_moving.begin(), _moving.end(), &body) == _moving.end()) _moving.push_back(&body);
}

void PhysicsWorld::AttachCollider(Collider& collider) {
  BodyRecord& record = RecordFor(collider.Object());
  record.Colliders.push_back(&collider);
  collider._world = this;
  Apply(record);
}

void PhysicsWorld::DetachCollider(Collider& collider) {
  DropFixture(collider);
  collider._world = nullptr;
  BodyRecord* record = FindRecord(collider.Object());
  if (!record) return;
  std::erase(record->Colliders, &collider);
  RemoveRecordIfUnused(*record);
}

void PhysicsWorld::RefreshCollider(Collider& collider) {
  if (BodyRecord* record = FindRecord(collider.Object())) RefreshFixture(*record, collider);
}

void PhysicsWorld::RebuildCollider(Collider& collider) {
  DropFixture(collider);
  RefreshCollider(collider);
}

void PhysicsWorld::ResetMass(Collider& collider) {
  if (collider._fixture && !_world->IsLocked()) collider._fixture->GetBody()->ResetMassData();
}

}  // namespace bw
