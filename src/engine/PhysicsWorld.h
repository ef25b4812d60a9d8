#pragma once
// The physics world of the engine: bodies for objects with a Rigidbody or colliders, one
// fixed step at a time, contact delivery after the step, layer rules and shape queries.
// Owned by the Engine; it outlives every object.
//
// One Step(dt):
//  1. objects whose transform changed since the last step move their bodies there;
//  2. the simulation step;
//  3. moving bodies write their pose back into their objects;
//  4. each pair of colliders that started touching during the step is delivered once to
//     every enabled component of both objects: OnContact, or OnTriggerEnter when either
//     collider is a trigger. Objects destroyed or deactivated by an earlier handler are
//     skipped.
// Game code may create and destroy objects and colliders from any handler.
//
// Units: world units (about a metre), seconds of game time, degrees.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Math.h"
#include "engine/PhysicsLayers.h"

class b2Body;
class b2Fixture;
class b2World;

namespace bw {

class Collider;
class Engine;
class GameObject;
class Rigidbody;

class PhysicsWorld final {
 public:
  static constexpr int VelocityIterations = 8;
  static constexpr int PositionIterations = 3;

  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  Engine& GetEngine() const { return _engine; }

  void Step(float dt);  // dt: seconds of game time (the engine passes GameTime::FixedDeltaTime)
  // Moves bodies to their objects' current transforms. Step and the queries do it first.
  void SyncTransforms();
  void SyncForQuery();  // SyncTransforms unless nothing changed since the last one

  Vec2 Gravity() const;  // units/s², zero unless set
  void SetGravity(Vec2 gravity);

  // Which layers collide; every pair does until told otherwise. Layers are 0..31.
  void SetLayerCollision(int layerA, int layerB, bool collide);
  void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true) { SetLayerCollision(layerA, layerB, !ignore); }
  bool LayersCollide(int layerA, int layerB) const;
  // Names for layers, so data can refer to them. Layer 0 is "Default".
  void SetLayerName(int layer, std::string name);
  const std::string& LayerName(int layer) const;   // "" for an unnamed or invalid layer
  int LayerFromName(std::string_view name) const;  // -1 when no layer has that name
  // The mask of the named layers; unknown names are logged and left out.
  std::uint32_t LayerMask(std::initializer_list<std::string_view> names) const;

  // Colliders whose shape overlaps the given one (exact shapes, edges count as touching).
  // Triggers are included; disabled colliders, inactive and destroyed objects are not.
  std::vector<Collider*> OverlapPoint(Vec2 point, std::uint32_t layerMask = PhysicsLayers::All);
  std::vector<Collider*> OverlapBox(Vec2 center, Vec2 size, float angleDegrees = 0.0f,
                                    std::uint32_t layerMask = PhysicsLayers::All);
  std::vector<Collider*> OverlapCircle(Vec2 center, float radius, std::uint32_t layerMask = PhysicsLayers::All);

  struct RayHit {
    Collider* Hit = nullptr;  // never null in a returned hit
    Vec2 Point{};
    Vec2 Normal{};          // unit, the surface normal at Point
    float Distance = 0.0f;  // from the origin, units
  };
  // The nearest collider along the ray (direction need not be unit); triggers only if asked.
  // Rays cast in a row while nothing changes walk a grid of the world's shapes, nearest cells
  // first, instead of Box2D's tree: the same hit, to the last bit (shapes hit at exactly the
  // same distance are left to the tree, which settles such ties by its own order).
  std::optional<RayHit> Raycast(Vec2 origin, Vec2 direction, float maxDistance,
                                std::uint32_t layerMask = PhysicsLayers::All, bool hitTriggers = false);
  // Off: every ray walks Box2D's tree (what the grid is checked against).
  void SetRayGrid(bool on) { _rayGridOn = on; }

  int BodyCount() const;
  // Touches reported by the simulation in the last step, before pairs were merged.
  int LastStepTouchCount() const { return _lastStepTouches; }

 private:
  friend class Rigidbody;
  friend class Collider;
  friend class GameObject;

  struct BodyRecord;
  struct Touch;
  class ContactRecorder;
  class LayerFilter;
  class RayGrid;

  // Called by the components.
  void AttachRigidbody(Rigidbody& body);
  void DetachRigidbody(Rigidbody& body);
  void RefreshRigidbody(Rigidbody& body);  // type or enabled state changed
  void RequestMove(Rigidbody& body);
  void AttachCollider(Collider& collider);
  void DetachCollider(Collider& collider);
  void RefreshCollider(Collider& collider);  // adds or removes its fixture as it should be
  void RebuildCollider(Collider& collider);  // its shape changed
  void ResetMass(Collider& collider);

  BodyRecord& RecordFor(GameObject& owner);  // finds or creates
  BodyRecord* FindRecord(const GameObject& owner) const;
  void RemoveRecordIfUnused(BodyRecord& record);
  // Brings the body and fixtures of a record in line with its components; waits for the
  // end of the step when called while the simulation runs.
  void Apply(BodyRecord& record);
  void CreateBody(BodyRecord& record);
  void ApplyBodySettings(BodyRecord& record);
  void RefreshFixture(BodyRecord& record, Collider& collider);
  void DropFixture(Collider& collider);
  void ReleaseBareBody(BodyRecord& record);
  void FlushDeferred();
  void SyncRecord(BodyRecord& record);
  void NoteChanged(GameObject& owner);  // its transform, layer or life changed: sync it next time
  void QueueSync(BodyRecord& record);
  void WriteBack();
  void DeliverTouches();
  void RefilterAll();
  bool Accepts(const b2Fixture& fixture, std::uint32_t layerMask) const;
  int LayerOf(BodyRecord& record);

  Engine& _engine;
  std::unique_ptr<b2World> _world;
  std::unique_ptr<ContactRecorder> _recorder;
  std::unique_ptr<LayerFilter> _filter;
  std::vector<std::unique_ptr<BodyRecord>> _records;
  std::unordered_map<const GameObject*, BodyRecord*> _byOwner;
  std::array<std::uint32_t, PhysicsLayers::Count> _collisionMasks;
  std::array<std::string, PhysicsLayers::Count> _layerNames;
  std::vector<Touch> _touches;              // recorded during the step
  std::vector<Rigidbody*> _moving;          // kinematic bodies with a move target for the next step
  std::vector<BodyRecord*> _deferred;       // waiting for the world to unlock
  std::vector<b2Fixture*> _doomedFixtures;  // removed while the world was locked
  std::vector<b2Body*> _doomedBodies;
  std::vector<BodyRecord*> _changed;        // records whose object changed since the last sync
  std::vector<BodyRecord*> _syncing;        // the buffer of the sync going on
  std::vector<BodyRecord*> _withRigidbody;  // records with a rigidbody, in record order
  bool _withRigidbodyDirty = true;
  bool _forcesApplied = false;  // since the last step
  int _lastStepTouches = 0;
  std::uint64_t _queryEpoch = ~0ull;  // the engine's transform epoch at the last query sync
  bool _queryDirty = true;            // bodies or shapes changed since then
  std::uint64_t _querySyncs = 0;      // query syncs that found something changed
  std::unique_ptr<RayGrid> _rayGrid;
  std::uint64_t _rayGridSyncs = ~0ull;  // _querySyncs when the rays below were counted
  int _raysSinceSync = 0;
  bool _rayGridOn = true;
};

}  // namespace bw
