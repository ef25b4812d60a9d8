/*
 * Projects the blocks and walls into device-pixel rectangles and answers overlap questions about
 * them. Of fills both lists in one pass, and Covers and LowestBlockIn then read only those lists.
 * The result is a snapshot: a block that explodes or moves later stays in it as it was, so take a
 * new one after the board changes.
 */
#include "game/level/LevelScreenRects.h"

#include <algorithm>
#include <cmath>

#include "engine/BoxCollider.h"
#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "game/level/BlockBase.h"
#include "game/level/LevelsManager.h"
#include "game/level/LimitScreenMove.h"

namespace bw {
namespace {

// A world box (centre, size) on the screen.
RectF OnScreen(const Camera& camera, Vec2 centre, Vec2 size) {
  // World y grows upwards and screen y downwards, so the lower world corner has the larger pixel
  // y. Taking the minimum and the absolute difference keeps width and height positive.
  const Vec2 a = camera.WorldToScreen(centre - size * 0.5f);
  const Vec2 b = camera.WorldToScreen(centre + size * 0.5f);
  return RectF{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

// The part of r inside the screen; zero-sized when none.
RectF Clip(const RectF& r, const Screen& screen) {
  const float x0 = std::max(r.X, 0.0f), y0 = std::max(r.Y, 0.0f);
  const float x1 = std::min(r.X + r.W, static_cast<float>(screen.Width));
  const float y1 = std::min(r.Y + r.H, static_cast<float>(screen.Height));
  // On a screen 1080 wide, a box at X 1100 gives x0 = 1100 and x1 = 1080; the clamp turns that -20
  // into width 0, which Of then leaves out.
  return RectF{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace

bool Overlap(const RectF& a, const RectF& b) {
  // The size checks are needed because a zero-width box lying inside another would pass all four
  // edge comparisons.
  return a.X < b.X + b.W && b.X < a.X + a.W && a.Y < b.Y + b.H && b.Y < a.Y + a.H && a.W > 0 && a.H > 0 && b.W > 0 &&
         b.H > 0;
}

LevelScreenRects LevelScreenRects::Of(const LevelsManager& levels, const LimitScreenMove* walls, const Camera& camera) {
  LevelScreenRects out;
  const Vec2 cell = levels.GetBaseBrickScale();
  for (const auto& built : levels.BuiltBlocks()) {
    const BlockBase* block = built.Block.Get();
    if (!block || block->IsExploded) continue;
    const GameObject& object = block->Object();
    const Vec2 scale = object.LossyScale();
    // A block growing in still takes its whole cell.
    const Vec2 size{std::max(std::fabs(scale.x), cell.x), std::max(std::fabs(scale.y), cell.y)};
    out.Blocks.push_back(OnScreen(camera, object.Position(), size));
  }
  if (walls)
    for (const GameObject* wall : {walls->LeftSide(), walls->RightSide(), walls->TopBlock()}) {
      const auto* box = wall ? wall->GetComponent<BoxCollider>() : nullptr;
      if (!box) continue;
      const Vec2 scale = wall->LossyScale();
      const RectF r = Clip(
          OnScreen(camera, wall->Position(), {box->Size().x * std::fabs(scale.x), box->Size().y * std::fabs(scale.y)}),
          camera.GetScreen());
      if (r.W > 0.0f && r.H > 0.0f) out.Walls.push_back(r);
    }
  return out;
}

bool LevelScreenRects::Covers(const RectF& rect) const {
  for (const auto& b : Blocks)
    if (Overlap(b, rect)) return true;
  for (const auto& w : Walls)
    if (Overlap(w, rect)) return true;
  return false;
}

float LevelScreenRects::LowestBlockIn(float left, float right, float none) const {
  float lowest = none;
  bool any = false;
  for (const auto& b : Blocks)
    if (b.X < right && b.X + b.W > left) {
      // The lowest edge on screen is the largest y. The flag, not a comparison with `none`, marks
      // the first hit, so `none` may even be larger than every real edge.
      lowest = any ? std::max(lowest, b.Y + b.H) : b.Y + b.H;
      any = true;
    }
  return lowest;
}

}  // namespace bw
