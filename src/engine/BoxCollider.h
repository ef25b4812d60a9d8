#pragma once
// A box shape, turning with its object. Size is the full width and height in the object's
// local units (scaled by the object's world scale).

#include "engine/Collider.h"

namespace bw {

class BoxCollider final : public Collider {
 public:
  explicit BoxCollider(Vec2 size = {1.0f, 1.0f}) : _size(size) {}

  Vec2 Size() const { return _size; }
  void SetSize(Vec2 size);
  WorldBounds Bounds() const override;

 private:
  std::unique_ptr<b2Shape> CreateShape(Vec2 worldScale) const override;

  Vec2 _size;
};

}  // namespace bw
