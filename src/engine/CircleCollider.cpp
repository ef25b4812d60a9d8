/*
 * Derives a circle's world bounds and its Box2D shape from one radius rule, so that both agree
 * under uneven scaling.
 */
#include "engine/CircleCollider.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"

namespace bw {

namespace {
// The shape has to stay round, so the larger axis decides and mirroring is ignored: scale (2, -3)
// gives 3, turning radius 0.5 into 1.5.
float RadiusScale(Vec2 worldScale) { return std::max(std::fabs(worldScale.x), std::fabs(worldScale.y)); }
}  // namespace

void CircleCollider::SetRadius(float radius) {
  if (radius == _radius) return;
  _radius = radius;
  ShapeChanged();
}

float CircleCollider::WorldRadius() const { return _radius * RadiusScale(Object().LossyScale()); }

Collider::WorldBounds CircleCollider::Bounds() const {
  const Vec2 center = Object().TransformPoint(Offset());
  // A negative radius would otherwise swap Min and Max.
  const float r = std::fabs(WorldRadius());
  return {center - Vec2{r, r}, center + Vec2{r, r}};
}

std::unique_ptr<b2Shape> CircleCollider::CreateShape(Vec2 worldScale) const {
  const float radius = _radius * RadiusScale(worldScale);
  // Refuses negative and NaN radii along with tiny ones.
  if (!(radius >= MinShapeExtent)) return nullptr;
  auto circle = std::make_unique<b2CircleShape>();
  circle->m_radius = radius;
  const Vec2 center = Vec2::Scale(Offset(), worldScale);
  circle->m_p.Set(center.x, center.y);
  return circle;
}

}  // namespace bw
