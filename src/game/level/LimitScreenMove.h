#pragma once
// Fits the side walls and the top wall to the screen once, at level start: the inner faces of
// the side walls on the play field's edges (the play width of GameConsts: the camera's width,
// at most 5.7 on large tablets) and the top wall on the top line of the play area.

#include "engine/Component.h"
#include "engine/Container.h"
#include "engine/Lifetime.h"

namespace bw {

class Camera;
class Engine;
class GameObject;

class LimitScreenMove final : public Component {
 public:
  static constexpr float WallThickness = 0.24f;   // world units; d below is half of it
  static constexpr float SideWallHeight = 14.0f;  // covers the field on every aspect
  static constexpr int SortingOrder = 25;
  static constexpr const char* SideWallImage = "art/level/wall_side.svg";
  static constexpr const char* TopWallImage = "art/level/wall_top.svg";

  using Dependencies = Deps<Camera>;
  explicit LimitScreenMove(Camera& camera) : _camera(camera) {}  // camera must outlive the component

  // The walls (not owned; the left one must carry a BoxCollider, which gives d).
  void SetWalls(GameObject& leftSide, GameObject& rightSide, GameObject& topBlock);
  GameObject* LeftSide() const { return _leftSide.Get(); }
  GameObject* RightSide() const { return _rightSide.Get(); }
  GameObject* TopBlock() const { return _topBlock.Get(); }
  // Markers on the side walls' inner faces (their children named "Limit"), which move with
  // the walls: the paddle's limits. Null when a wall has no such child.
  GameObject* LeftLimit() const;
  GameObject* RightLimit() const;
  static constexpr const char* LimitName = "Limit";

  // Places the walls now (done on the first frame).
  void Fit();

  // Three wall objects ("WallLeft", "WallRight" tagged; the top one untagged) with box
  // colliders and metal pictures, and this component on an object named "Walls".
  static LimitScreenMove& Create(Engine& engine, Container& container);

 protected:
  void OnStart() override;

 private:
  Camera& _camera;
  Ref<GameObject> _leftSide;
  Ref<GameObject> _rightSide;
  Ref<GameObject> _topBlock;
};

}  // namespace bw
