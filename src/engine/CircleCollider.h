#pragma once
// A circle shape. The radius is in the object's local units and grows with the larger of
// the object's world scale axes.

#include "engine/Collider.h"

namespace bw {

class CircleCollider final : public Collider {
 public:
  explicit CircleCollider(float radius = 0.5f) : _radius(radius) {}

  float Radius() const { return _radius; }
  void SetRadius(float radius);
  float WorldRadius() const;  // Radius times the object's world scale
  WorldBounds Bounds() const override;

 private:
  std::unique_ptr<b2Shape> CreateShape(Vec2 worldScale) const override;

  float _radius;
};

}  // namespace bw
