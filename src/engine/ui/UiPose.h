#pragma once
// Where a UI element is: the affine map from its local space (reference units, y up, origin at
// its pivot) to its canvas (reference units, y up, origin bottom-left), its rect in that local
// space, and how the canvas maps to device pixels (y down). UiRect computes these; widgets
// and the UI system use them to draw and to hit-test.

#include <algorithm>
#include <cmath>

#include "engine/Math.h"
#include "engine/render/IRenderer.h"

namespace bw {

struct UiPose {
  float M[6] = {1, 0, 0, 1, 0, 0};  // {a, b, c, d, tx, ty}: x' = a x + c y + tx, y' = b x + d y + ty
  float MinX = 0.0f, MinY = 0.0f;   // the rect's bottom-left corner in local space
  float W = 0.0f, H = 0.0f;         // the rect's size, reference units
  float Scale = 1.0f;               // canvas: device pixels per reference unit
  float ScreenHeight = 1920.0f;     // device pixels

  Vec2 ToCanvas(Vec2 local) const {
    return {M[0] * local.x + M[2] * local.y + M[4], M[1] * local.x + M[3] * local.y + M[5]};
  }
  Vec2 ToDevice(Vec2 local) const {
    const Vec2 c = ToCanvas(local);
    return {c.x * Scale, ScreenHeight - c.y * Scale};
  }
  // Device pixel -> local space; false when the element is squashed to nothing.
  bool FromDevice(Vec2 device, Vec2& local) const {
    const float det = M[0] * M[3] - M[2] * M[1];
    if (std::fabs(det) < 1e-12f) return false;
    const float x = device.x / Scale - M[4], y = (ScreenHeight - device.y) / Scale - M[5];
    local = {(M[3] * x - M[2] * y) / det, (-M[1] * x + M[0] * y) / det};
    return true;
  }
  // Exact under scale and rotation.
  bool Contains(Vec2 device) const {
    Vec2 l;
    if (!FromDevice(device, l)) return false;
    return l.x >= MinX && l.x < MinX + W && l.y >= MinY && l.y < MinY + H;
  }
  // Device pixels per local unit along x and y (the lossy scale times the canvas scale).
  Vec2 PixelScale() const {
    return {std::sqrt(M[0] * M[0] + M[1] * M[1]) * Scale, std::sqrt(M[2] * M[2] + M[3] * M[3]) * Scale};
  }
  float RotationDegrees() const { return std::atan2(M[1], M[0]) * Rad2Deg; }  // counter-clockwise
  // The axis-aligned device rect around the element (its exact rect when it is not rotated).
  RectF DeviceBounds() const {
    const Vec2 p[4] = {ToDevice({MinX, MinY}), ToDevice({MinX + W, MinY}), ToDevice({MinX, MinY + H}),
                       ToDevice({MinX + W, MinY + H})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vec2& q : p) {
      x0 = std::min(x0, q.x);
      x1 = std::max(x1, q.x);
      y0 = std::min(y0, q.y);
      y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
  }
  // The device rect of the element without its rotation, for drawing rotated images about
  // the pivot: the image goes here and turns by RotationDegrees.
  RectF UnrotatedDeviceRect(float minX, float minY, float w, float h) const {
    const Vec2 px = PixelScale();
    const Vec2 pivot = ToDevice({0.0f, 0.0f});
    return {pivot.x + minX * px.x, pivot.y - (minY + h) * px.y, w * px.x, h * px.y};
  }
  RectF UnrotatedDeviceRect() const { return UnrotatedDeviceRect(MinX, MinY, W, H); }
};

// The overlap of two device rects (empty size when they do not meet).
inline RectF IntersectRects(const RectF& a, const RectF& b) {
  const float x0 = std::max(a.X, b.X), y0 = std::max(a.Y, b.Y);
  const float x1 = std::min(a.X + a.W, b.X + b.W), y1 = std::min(a.Y + a.H, b.Y + b.H);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace bw
