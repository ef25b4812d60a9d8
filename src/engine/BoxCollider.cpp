/*
 * Derives a box's world bounds and its Box2D polygon from the same size and offset. A changed size
 * goes to the base class, which has the shape rebuilt.
 */
#include "engine/BoxCollider.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"

namespace bw {

void BoxCollider::SetSize(Vec2 size) {
  if (size == _size) return;
  _size = size;
  ShapeChanged();
}

Collider::WorldBounds BoxCollider::Bounds() const {
  const GameObject& object = Object();
  const Vec2 half = _size * 0.5f;
  // All four corners are needed because the object may be turned: a 2 x 2 box at 45 degrees spans
  // about 2.83 units each way.
  const Vec2 corners[4] = {{-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}};
  WorldBounds bounds;
  for (int i = 0; i < 4; ++i) {
    const Vec2 p = object.TransformPoint(Offset() + corners[i]);
    bounds.Min = i == 0 ? p : Vec2{std::min(bounds.Min.x, p.x), std::min(bounds.Min.y, p.y)};
    bounds.Max = i == 0 ? p : Vec2{std::max(bounds.Max.x, p.x), std::max(bounds.Max.y, p.y)};
  }
  return bounds;
}

std::unique_ptr<b2Shape> BoxCollider::CreateShape(Vec2 worldScale) const {
  const float hx = std::fabs(_size.x * worldScale.x) * 0.5f;
  const float hy = std::fabs(_size.y * worldScale.y) * 0.5f;
  // The negated comparison also refuses NaN. A world width of 0.001 gives hx = 0.0005, below the
  // minimum, so there is no shape.
  if (!(hx >= MinShapeExtent) || !(hy >= MinShapeExtent)) return nullptr;
  auto box = std::make_unique<b2PolygonShape>();
  const Vec2 center = Vec2::Scale(Offset(), worldScale);
  box->SetAsBox(hx, hy, {center.x, center.y}, 0.0f);
  return box;
}

}  // namespace bw
