/*
 * Keeps a tree of scene objects and passes on changes to their transforms, tags, layers and active
 * flags. Setters skip a value that is already held. Otherwise they store it and raise counters in
 * the engine or the object, so that cached results can be recognised as stale. Moves and active
 * changes travel down to the children, while world values are worked out by walking up the
 * parents. Code that writes a local transform field directly must call MarkTransformChanged
 * afterwards, or WorldMatrix keeps returning its old matrix.
 */
#include "engine/GameObject.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PhysicsWorld.h"

namespace bw {

GameObject::GameObject(Engine& engine, std::string name)
    : Name(std::move(name)), _engine(&engine), _id(engine._nextObjectId++) {}

GameObject::~GameObject() = default;

ObjectTag& ObjectTag::operator=(std::string_view text) {
  // Assigning the same text leaves the engine's object epoch alone, so results kept against it
  // stay valid.
  if (_text == text) return *this;
  _text.assign(text);
  _owner.NoteTagChanged();
  return *this;
}

ObjectLayer& ObjectLayer::operator=(int layer) {
  if (_value == layer) return *this;
  _value = layer;
  _owner.NotePhysicsChange();
  return *this;
}

void GameObject::NoteTagChanged() { ++_engine->_objectsEpoch; }

void GameObject::NotePhysicsChange() {
  // An object without a physics record has nothing to update, so the physics world is not told.
  if (_physicsRecord) _engine->Physics().NoteChanged(*this);
}

void GameObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  UpdateActiveInHierarchy();
}

// Children derive their flag from this one, so it is stored before the recursion, and an unchanged
// result can stop the walk here. Switching off a child of an inactive parent, for instance,
// changes only its own _activeSelf.
void GameObject::UpdateActiveInHierarchy() {
  const bool now = _activeSelf && (_parent ? _parent->_activeInHierarchy : true);
  const bool changed = now != _activeInHierarchy;
  _activeInHierarchy = now;
  if (!changed) return;
  ++_engine->_objectsEpoch;
  ++_engine->_activityEpoch;
  for (auto& c : _components) c->RefreshActive();
  for (GameObject* child : _children) child->UpdateActiveInHierarchy();
}

// The engine's epoch goes up once per change, however many descendants MarkMoved then visits.
void GameObject::MarkTransformChanged() {
  ++_engine->_transformEpoch;
  MarkMoved();
}

void GameObject::MarkMoved() {
  // This object and every one below it: the ball's and the paddle's children follow them each step.
  ++_transformVersion;
  NotePhysicsChange();
  for (GameObject* child : _children) child->MarkMoved();
}

namespace {

// The same bits: setting a transform to what it holds changes nothing (and -0 stays apart from 0).
bool Same(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }
bool Same(Vec2 a, Vec2 b) { return Same(a.x, b.x) && Same(a.y, b.y); }

}  // namespace

void GameObject::SetLocalPosition(Vec2 p) {
  // Comparing bits also makes a repeated identical NaN count as no change, where == would report a
  // move every time.
  if (Same(p, _localPosition)) return;
  _localPosition = p;
  MarkTransformChanged();
}
void GameObject::SetLocalRotation(float degrees) {
  if (Same(degrees, _localRotation)) return;
  _localRotation = degrees;
  MarkTransformChanged();
}
void GameObject::SetLocalScale(Vec2 s) {
  if (Same(s, _localScale)) return;
  _localScale = s;
  MarkTransformChanged();
}

// Affine 2x3 matrix {a, b, c, d, tx, ty}: x' = a x + c y + tx, y' = b x + d y + ty.
void GameObject::LocalMatrix(float m[6]) const {
  // Most objects stand upright: cos(0) is exactly 1 and sin(r) is r itself at zero.
  const float r = _localRotation * Deg2Rad;
  const float cs = r == 0.0f ? 1.0f : std::cos(r), sn = r == 0.0f ? r : std::sin(r);
  // The first two entries are the image of the local x axis, the next two that of the y axis. At
  // 90 degrees with scale (2, 1) the matrix is about {0, 2, -1, 0}, so point (1, 0) lands on (0,
  // 2).
  m[0] = cs * _localScale.x;
  m[1] = sn * _localScale.x;
  m[2] = -sn * _localScale.y;
  m[3] = cs * _localScale.y;
  m[4] = _localPosition.x;
  m[5] = _localPosition.y;
}

void GameObject::WorldMatrix(float m[6]) const {
  // Kept until this object or one above it moves (each bumps this object's transform version):
  // the ball's, the paddle's and the effects' children ask for their parent's many times a frame.
  if (_worldVersion == _transformVersion) {
    std::copy(_world, _world + 6, m);
    return;
  }
  ComputeWorldMatrix(m);
  std::copy(m, m + 6, _world);
  _worldVersion = _transformVersion;
}

// Multiplies each ancestor's local matrix onto the left of the result, nearest parent first. With
// a child at (3, 0) under an unrotated root at (10, 0) of scale 2, tx becomes 2 * 3 + 10 = 16.
void GameObject::ComputeWorldMatrix(float m[6]) const {
  LocalMatrix(m);
  for (const GameObject* p = _parent; p; p = p->_parent) {
    float pm[6];
    p->LocalMatrix(pm);
    const float a = pm[0] * m[0] + pm[2] * m[1];
    const float b = pm[1] * m[0] + pm[3] * m[1];
    const float c = pm[0] * m[2] + pm[2] * m[3];
    const float d = pm[1] * m[2] + pm[3] * m[3];
    const float tx = pm[0] * m[4] + pm[2] * m[5] + pm[4];
    const float ty = pm[1] * m[4] + pm[3] * m[5] + pm[5];
    // Written back only now, because all six products above read the old m.
    m[0] = a;
    m[1] = b;
    m[2] = c;
    m[3] = d;
    m[4] = tx;
    m[5] = ty;
  }
}

Vec2 GameObject::TransformPoint(Vec2 local) const {
  float m[6];
  WorldMatrix(m);
  return {m[0] * local.x + m[2] * local.y + m[4], m[1] * local.x + m[3] * local.y + m[5]};
}

Vec2 GameObject::InverseTransformPoint(Vec2 world) const {
  float m[6];
  WorldMatrix(m);
  // Undoes the translation, then applies the inverse of the 2x2 part. For an unrotated matrix with
  // scale 2 and origin (10, 0), world (16, 0) gives det 4 and x = 2 * 6 / 4 = 3.
  const float det = m[0] * m[3] - m[2] * m[1];
  if (std::fabs(det) < 1e-12f) return {};  // a zero scale flattens the space: no inverse
  const float x = world.x - m[4], y = world.y - m[5];
  return {(m[3] * x - m[2] * y) / det, (-m[1] * x + m[0] * y) / det};
}

Vec2 GameObject::Position() const { return _parent ? _parent->TransformPoint(_localPosition) : _localPosition; }

// Plain sum of the angles up the chain, not wrapped: 350 under a parent at 20 gives 370.
float GameObject::Rotation() const {
  float r = _localRotation;
  for (const GameObject* p = _parent; p; p = p->_parent) r += p->_localRotation;
  return r;
}

Vec2 GameObject::LossyScale() const {
  Vec2 s = _localScale;
  for (const GameObject* p = _parent; p; p = p->_parent) s = Vec2::Scale(s, p->_localScale);
  return s;
}

void GameObject::SetPosition(Vec2 world) { SetLocalPosition(_parent ? _parent->InverseTransformPoint(world) : world); }

void GameObject::SetRotation(float worldDegrees) {
  SetLocalRotation(_parent ? worldDegrees - _parent->Rotation() : worldDegrees);
}

void GameObject::SetParent(GameObject* parent, bool keepWorldPose) {
  if (parent == _parent) return;
  // The walk starts at the new parent itself, so making an object its own parent is refused too. A
  // cycle would make the loops over _parent endless.
  for (const GameObject* p = parent; p; p = p->_parent) {
    if (p == this) {
      Log::Error("'{}' cannot become a child of its own descendant '{}'; the parent is unchanged.", Name, parent->Name);
      return;
    }
  }
  // The world pose has to be read while the old parent is still linked.
  const Vec2 worldPos = Position();
  const float worldRot = Rotation();
  const Vec2 worldScale = LossyScale();
  if (_parent) {
    auto& siblings = _parent->_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  _parent = parent;
  if (_parent) _parent->_children.push_back(this);
  if (keepWorldPose) {
    // The fields are set directly rather than through the setters, so the whole change is
    // announced once, below. A world rotation of 30 under a parent at 90 becomes a local -60.
    _localPosition = _parent ? _parent->InverseTransformPoint(worldPos) : worldPos;
    _localRotation = _parent ? worldRot - _parent->Rotation() : worldRot;
    if (_parent) {
      const Vec2 ps = _parent->LossyScale();
      // World scale 2 under a parent scale of 4 becomes 0.5. An axis the parent scales to zero
      // cannot be divided out and takes the world scale as it is.
      _localScale = {ps.x != 0.0f ? worldScale.x / ps.x : worldScale.x,
                     ps.y != 0.0f ? worldScale.y / ps.y : worldScale.y};
    } else {
      _localScale = worldScale;
    }
  }
  MarkTransformChanged();
  // The new parent may differ in activity from the old one.
  UpdateActiveInHierarchy();
}

GameObject* GameObject::FindChild(std::string_view name) const {
  for (GameObject* c : _children)
    if (c->Name == name) return c;
  return nullptr;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  // The reference stays valid after the move below, since the vector takes over the pointer and
  // the component itself stays in place.
  Component& c = *component;
  c._object = this;
  _components.push_back(std::move(component));
  ++_componentsVersion;
  _engine->Register(c);
  // By now the component knows its object, is in the list and is registered, so OnCreated can find
  // it through GetComponent.
  c.OnCreated();
  c.RefreshActive();
}

void GameObject::DestroyComponent(Component& component) { _engine->MarkForDestroy(component); }

void GameObject::Destroy() { _engine->MarkForDestroy(*this); }

void GameObject::DontDestroyOnLoad() {
  GameObject* root = this;
  while (root->_parent) root = root->_parent;
  if (root != this)
    Log::Warning("'{}' is not a root object; its root '{}' is kept across scene loads.", Name, root->Name);
  root->_persistent = true;
}

// The flag is read from the current root, so an object moved under another root follows that
// root's setting.
bool GameObject::SurvivesSceneLoad() const {
  const GameObject* root = this;
  while (root->_parent) root = root->_parent;
  return root->_persistent;
}

}  // namespace bw
