#pragma once
// Builds the seven brick templates of the board: an object tagged "Brick" with its picture
// (a sprite 1x1 world unit before scale, so the object's scale is the cell size), a static
// 1x1 box collider (scaled with the object) and the block component of its template, whose
// dependencies come from the container. The board builder then gives it its kind, score and
// special flag.
//
//   GameObject& brick = BrickFactory::Create(BrickTemplate::Bomb, scene.Services(), board, {0, 3}, cell);

#include "engine/Container.h"
#include "engine/Math.h"

namespace bw {

class GameObject;

class BrickFactory final {
 public:
  enum class Template { Brick, Tiny, Bomb, Switcher, HorizontalLaser, VerticalLaser, Target };

  // Bricks sit on their own physics layer, which falling bonuses pass through without a contact:
  // nothing happens when a bonus crosses a brick, and on a board of many small bricks those
  // contacts would cost more than the rest of the step.
  static constexpr const char* LayerName = "Brick";
  static constexpr int Layer = 10;

  // container must resolve GameFxController (the level scene's services). worldPosition in
  // world units; localScale is the cell size (width, height) in the parent's units. The
  // object is a child of parent and owned by the engine.
  static GameObject& Create(Template brickTemplate, Container& container, GameObject& parent, Vec2 worldPosition,
                            Vec2 localScale);
};

using BrickTemplate = BrickFactory::Template;

}  // namespace bw
