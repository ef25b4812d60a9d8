#pragma once
// What the ball must reach, on the device screen: every block of the board as built and the
// parts of the walls that show, in device pixels (origin top-left, y down). The level screen
// lays its buttons out around them, and the layout tests check it.
//
//   const auto rects = LevelScreenRects::Of(levels, &walls, camera);
//   bool covered = rects.Covers(buttonRect);

#include <vector>

#include "engine/render/IRenderer.h"

namespace bw {

class Camera;
class LevelsManager;
class LimitScreenMove;

struct LevelScreenRects {
  std::vector<RectF> Blocks;  // one per block still on the board, its whole cell
  std::vector<RectF> Walls;   // the left, right and top walls, clipped to the screen (left out when off it)

  // walls may be null (a board without its scene's walls).
  static LevelScreenRects Of(const LevelsManager& levels, const LimitScreenMove* walls, const Camera& camera);
  // True when `rect` shares any area with a block or a wall.
  bool Covers(const RectF& rect) const;
  // The lowest block's bottom edge within the columns [left, right) of the screen, pixels;
  // `none` when no block reaches into them.
  float LowestBlockIn(float left, float right, float none) const;
};

// True when two rectangles share area (touching edges do not).
bool Overlap(const RectF& a, const RectF& b);

}  // namespace bw
