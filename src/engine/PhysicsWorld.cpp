#include "engine/PhysicsWorld.h"

#include "engine/Engine.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <limits>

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

// A uniform grid over the shapes of the enabled bodies, for rays cast many at a time while
// nothing moves (the autoplay bot's path tracing: a hundred rays at a time over a still
// board). A ray walks the cells it crosses, nearest first, tests each shape once with the
// shape's own ray test (Box2D's, so the same numbers as through Box2D's tree), and stops once
// no shape further along can be nearer than its nearest hit.
class PhysicsWorld::RayGrid final {
 public:
  struct Hit {
    b2Fixture* Fixture = nullptr;
    b2RayCastOutput Output{};
  };
  enum class Result { Miss, Hit, Tie };

  // From the bodies' poses as they are now; false when a pose is not a number (left to the tree).
  bool Build(b2World& world) {
    _items.clear();
    for (b2Body* body = world.GetBodyList(); body; body = body->GetNext()) {
      if (!body->IsEnabled()) continue;  // no proxies in the tree either
      const b2Transform& xf = body->GetTransform();
      for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        const b2Shape& shape = *f->GetShape();
        for (int child = 0; child < shape.GetChildCount(); ++child) {
          Item item;
          item.Fixture = f;
          item.Child = child;
          shape.ComputeAABB(&item.Box, xf, child);
          if (!item.Box.IsValid()) return false;
          _lo = _items.empty() ? item.Box.lowerBound : b2Min(_lo, item.Box.lowerBound);
          _hi = _items.empty() ? item.Box.upperBound : b2Max(_hi, item.Box.upperBound);
          _items.push_back(item);
        }
      }
    }
    _cellStart.clear();
    _cellItems.clear();
    if (_items.empty()) return true;
    // The pad covers the rounding of a walk over coordinates of this size.
    const float magnitude =
        std::max(std::max(std::fabs(_lo.x), std::fabs(_lo.y)), std::max(std::fabs(_hi.x), std::fabs(_hi.y)));
    if (!std::isfinite(magnitude)) return false;
    _pad = 1e-3f + 1e-4f * magnitude;
    const b2Vec2 pad(_pad, _pad);
    _lo -= pad;
    _hi += pad;
    for (Item& item : _items) {
      item.Box.lowerBound -= pad;
      item.Box.upperBound += pad;
    }
    const float extent = std::max(_hi.x - _lo.x, _hi.y - _lo.y);
    _cell = std::max(extent / static_cast<float>(MaxCellsAlong), 1e-3f);
    _nx = std::clamp(static_cast<int>((_hi.x - _lo.x) / _cell) + 1, 1, MaxCellsAlong + 1);
    _ny = std::clamp(static_cast<int>((_hi.y - _lo.y) / _cell) + 1, 1, MaxCellsAlong + 1);
    // Two passes: how many items each cell takes, then the items themselves.
    _cellStart.assign(static_cast<std::size_t>(_nx * _ny) + 1, 0);
    for (Item& item : _items) {
      CellRange(item);
      for (int y = item.Y0; y <= item.Y1; ++y)
        for (int x = item.X0; x <= item.X1; ++x) ++_cellStart[static_cast<std::size_t>(y * _nx + x) + 1];
    }
    for (std::size_t i = 1; i < _cellStart.size(); ++i) _cellStart[i] += _cellStart[i - 1];
    _cellItems.resize(static_cast<std::size_t>(_cellStart.back()));
    _fill.assign(_cellStart.begin(), _cellStart.end() - 1);
    for (std::size_t i = 0; i < _items.size(); ++i) {
      const Item& item = _items[i];
      for (int y = item.Y0; y <= item.Y1; ++y)
        for (int x = item.X0; x <= item.X1; ++x)
          _cellItems[static_cast<std::size_t>(_fill[static_cast<std::size_t>(y * _nx + x)]++)] = static_cast<int>(i);
    }
    return true;
  }

  // The nearest accepted shape along p1 -> p2; Tie when two are hit at exactly its distance.
  template <class Accept>
  Result Cast(const b2Vec2& p1, const b2Vec2& p2, const Accept& accept, Hit* out) {
    if (_items.empty()) return Result::Miss;
    if (++_ray == 0) {  // wrapped round: no item may look tested by this ray
      for (Item& item : _items) item.Ray = 0;
      _ray = 1;
    }
    const b2Vec2 d = p2 - p1;
    // The part of the ray inside the grid.
    float t0 = 0.0f, t1 = 1.0f;
    if (!Clip(_lo, _hi, p1, d, t0, t1)) return Result::Miss;
    const b2Vec2 start = p1 + t0 * d;
    int x = std::clamp(static_cast<int>((start.x - _lo.x) / _cell), 0, _nx - 1);
    int y = std::clamp(static_cast<int>((start.y - _lo.y) / _cell), 0, _ny - 1);
    const int stepX = d.x > 0.0f ? 1 : -1, stepY = d.y > 0.0f ? 1 : -1;
    constexpr float never = std::numeric_limits<float>::infinity();
    const float deltaX = d.x != 0.0f ? _cell / std::fabs(d.x) : never;
    const float deltaY = d.y != 0.0f ? _cell / std::fabs(d.y) : never;
    float nextX = d.x != 0.0f ? (_lo.x + static_cast<float>(x + (stepX > 0)) * _cell - p1.x) / d.x : never;
    float nextY = d.y != 0.0f ? (_lo.y + static_cast<float>(y + (stepY > 0)) * _cell - p1.y) / d.y : never;
    // Cells are walked on a little past a hit: the pad around each shape's box covers the
    // rounding of the walk.
    const float length = d.Length();
    const float margin = length > 0.0f ? _pad / length : 0.0f;

    b2RayCastInput input;
    input.p1 = p1;
    input.p2 = p2;
    input.maxFraction = 1.0f;
    bool found = false, tie = false;
    while (true) {
      const std::size_t cell = static_cast<std::size_t>(y * _nx + x);
      for (int k = _cellStart[cell]; k < _cellStart[cell + 1]; ++k) {
        Item& item = _items[static_cast<std::size_t>(_cellItems[static_cast<std::size_t>(k)])];
        if (item.Ray == _ray) continue;
        item.Ray = _ray;
        if (!Crosses(item.Box, p1, d, found ? out->Output.fraction : 1.0f)) continue;
        b2RayCastOutput hit;
        if (!item.Fixture->RayCast(&hit, input, item.Child)) continue;
        if (found && hit.fraction > out->Output.fraction) continue;
        if (!accept(*item.Fixture)) continue;
        if (found && hit.fraction == out->Output.fraction) {
          tie = true;
          continue;
        }
        found = true;
        tie = false;
        out->Fixture = item.Fixture;
        out->Output = hit;
      }
      const float exit = std::min(nextX, nextY);
      if (found && out->Output.fraction + margin < exit) break;
      if (exit > t1) break;
      if (nextX < nextY) {
        x += stepX;
        if (x < 0 || x >= _nx) break;
        nextX += deltaX;
      } else {
        y += stepY;
        if (y < 0 || y >= _ny) break;
        nextY += deltaY;
      }
    }
    if (!found) return Result::Miss;
    return tie ? Result::Tie : Result::Hit;
  }

 private:
  static constexpr int MaxCellsAlong = 32;

  struct Item {
    b2Fixture* Fixture = nullptr;
    int Child = 0;
    b2AABB Box{};  // padded by _pad
    int X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
    std::uint32_t Ray = 0;  // the last ray that tested it
  };

  void CellRange(Item& item) const {
    auto cellOf = [this](float v, float lo, int n) { return std::clamp(static_cast<int>((v - lo) / _cell), 0, n - 1); };
    item.X0 = cellOf(item.Box.lowerBound.x, _lo.x, _nx);
    item.X1 = cellOf(item.Box.upperBound.x, _lo.x, _nx);
    item.Y0 = cellOf(item.Box.lowerBound.y, _lo.y, _ny);
    item.Y1 = cellOf(item.Box.upperBound.y, _lo.y, _ny);
  }

  // Narrows [t0, t1] (fractions of the ray p1 + t d) to the part inside the box lo..hi; false
  // when none of it is.
  static bool Clip(const b2Vec2& lo, const b2Vec2& hi, const b2Vec2& p1, const b2Vec2& d, float& t0, float& t1) {
    for (int axis = 0; axis < 2; ++axis) {
      const float p = axis == 0 ? p1.x : p1.y, dd = axis == 0 ? d.x : d.y;
      const float l = axis == 0 ? lo.x : lo.y, h = axis == 0 ? hi.x : hi.y;
      if (dd == 0.0f) {
        if (p < l || p > h) return false;
        continue;
      }
      float ta = (l - p) / dd, tb = (h - p) / dd;
      if (ta > tb) std::swap(ta, tb);
      t0 = std::max(t0, ta);
      t1 = std::min(t1, tb);
      if (t0 > t1) return false;
    }
    return true;
  }
  // Whether the ray up to fraction tMax can reach the (padded) box at all.
  static bool Crosses(const b2AABB& box, const b2Vec2& p1, const b2Vec2& d, float tMax) {
    float t0 = 0.0f, t1 = tMax;
    return Clip(box.lowerBound, box.upperBound, p1, d, t0, t1);
  }

  std::vector<Item> _items;
  std::vector<int> _cellStart;  // cell i holds _cellItems[_cellStart[i] .. _cellStart[i + 1])
  std::vector<int> _cellItems;
  std::vector<int> _fill;
  b2Vec2 _lo{0.0f, 0.0f}, _hi{0.0f, 0.0f};
  float _cell = 1.0f;
  float _pad = 1e-3f;  // world units around each shape's box
  int _nx = 0, _ny = 0;
  std::uint32_t _ray = 0;
};

PhysicsWorld::PhysicsWorld(Engine& engine)
    : _engine(engine),
      _world(std::make_unique<b2World>(b2Vec2(0.0f, 0.0f))),
      _recorder(std::make_unique<ContactRecorder>(*this)),
      _filter(std::make_unique<LayerFilter>(*this)),
      _rayGrid(std::make_unique<RayGrid>()) {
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
  ++_querySyncs;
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
    // A body put somewhere new wakes, so what it meets notices. A kinematic body at rest that
    // nothing is near (the paddle steered by its transform, the ball far away) has nothing to
    // tell: Box2D would only solve an island of it alone each step. It wakes at its next move
    // once something is near, and when something touches it.
    b2Body& body = *record.Body;
    const bool still = body.GetType() == b2_kinematicBody && body.GetLinearVelocity() == b2Vec2_zero &&
                       body.GetAngularVelocity() == 0.0f && !body.GetContactList();
    if (body.GetType() != b2_staticBody && !still) body.SetAwake(true);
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
  const b2Vec2 p1 = ToB2(origin), p2 = ToB2(origin + unit * maxDistance);
  auto accept = [&](const b2Fixture& fixture) {
    return Accepts(fixture, layerMask) && (!fixture.IsSensor() || hitTriggers);
  };
  // What Box2D's ray cast reports for a hit (b2World::RayCast's wrapper computes the point so).
  auto report = [&](b2Fixture& fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) {
    return RayHit{ColliderOf(fixture), FromB2(point), FromB2(normal), fraction * maxDistance};
  };

  // The grid pays for itself from the third ray cast with nothing changed in between.
  if (_rayGridSyncs != _querySyncs) {
    _rayGridSyncs = _querySyncs;
    _raysSinceSync = 0;
  }
  if (_rayGridOn && ++_raysSinceSync >= 3) {
    if (_raysSinceSync == 3 && !_rayGrid->Build(*_world)) _raysSinceSync = std::numeric_limits<int>::min();
    RayGrid::Hit hit;
    if (_raysSinceSync >= 3) switch (_rayGrid->Cast(p1, p2, accept, &hit)) {
        case RayGrid::Result::Miss:
          return std::nullopt;
        case RayGrid::Result::Hit: {
          const float f = hit.Output.fraction;
          return report(*hit.Fixture, (1.0f - f) * p1 + f * p2, hit.Output.normal, f);
        }
        case RayGrid::Result::Tie:
          break;  // the tree settles it, as it would have
      }
  }

  class Callback final : public b2RayCastCallback {
   public:
    Callback(const decltype(accept)& accept, const decltype(report)& report) : _accept(accept), _report(report) {}
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
      if (!_accept(*fixture)) return -1.0f;  // ignore it
      Best = _report(*fixture, point, normal, fraction);
      return fraction;  // only nearer hits from now on
    }
    std::optional<RayHit> Best;

   private:
    const decltype(accept)& _accept;
    const decltype(report)& _report;
  };

  Callback callback(accept, report);
  _world->RayCast(&callback, p1, p2);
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
    ReleaseBareBody(record);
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

void PhysicsWorld::ReleaseBareBody(BodyRecord& record) {
  // A body left with no shape and no rigidbody (a brick gone from the board whose object stays)
  // would still be walked over by every step: it goes, and comes back with a shape.
  if (!record.Body || record.Rb) return;
  for (const Collider* c : record.Colliders)
    if (c->_wantInWorld || c->_fixture) return;
  b2Body* body = record.Body;
  record.Body = nullptr;
  if (_world->IsLocked()) {
    body->GetUserData().pointer = 0;
    _doomedBodies.push_back(body);  // after its fixtures (FlushDeferred)
  } else {
    _world->DestroyBody(body);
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
