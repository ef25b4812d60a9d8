/*
 * Builds the three walls round the play field and places them from the camera's size. Create makes
 * the objects, hands them to the component and fits them at once, and OnStart fits them again.
 * Each fit works from the screen and the left wall's thickness, not from the last positions, so
 * repeating it does no harm.
 */
#include "game/level/LimitScreenMove.h"

#include <cmath>

#include "engine/BoxCollider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/render/Camera.h"
#include "game/level/GameConsts.h"

namespace bw {

// Only stores the walls; Fit must run afterwards to move them.
void LimitScreenMove::SetWalls(GameObject& leftSide, GameObject& rightSide, GameObject& topBlock) {
  _leftSide = &leftSide;
  _rightSide = &rightSide;
  _topBlock = &topBlock;
}

GameObject* LimitScreenMove::LeftLimit() const {
  GameObject* wall = _leftSide.Get();
  return wall ? wall->FindChild(LimitName) : nullptr;
}

GameObject* LimitScreenMove::RightLimit() const {
  GameObject* wall = _rightSide.Get();
  return wall ? wall->FindChild(LimitName) : nullptr;
}

void LimitScreenMove::OnStart() { Fit(); }

void LimitScreenMove::Fit() {
  GameObject* left = _leftSide.Get();
  GameObject* right = _rightSide.Get();
  GameObject* top = _topBlock.Get();
  // All three or nothing: a missing wall leaves the others where they are.
  if (!left || !right || !top) return;

  const float h = _camera.HalfHeight();
  const float w = GameConsts::PlayWidth(_camera.GetScreen(), h);
  const BoxCollider* leftBox = left->GetComponent<BoxCollider>();
  // Half the left wall's thickness in world units, used for all three walls, so they must be
  // equally thick: 0.24 * 1 * 0.5 = 0.12. A mirrored wall has a negative scale, hence fabs.
  const float d = leftBox ? leftBox->Size().x * std::fabs(left->LossyScale().x) * 0.5f : 0.0f;

  // Positions are centres, so each wall moves out by d: with w = 5.7 the left centre is -2.97 and
  // its inner face -2.85.
  left->SetPosition({-w * 0.5f - d, left->Position().y});
  right->SetPosition({w * 0.5f + d, right->Position().y});
  top->SetPosition({0.0f, GameConsts::TopLine(h) + d});

  // The top wall reaches over both side walls so the corners close.
  const float topWidth = w + 4.0f * d;
  if (auto* box = top->GetComponent<BoxCollider>()) box->SetSize({topWidth, box->Size().y});
  if (auto* sprite = top->GetComponent<SpriteRenderer>()) sprite->Size.x = topWidth;
}

LimitScreenMove& LimitScreenMove::Create(Engine& engine, Container& container) {
  GameObject& holder = engine.CreateObject("Walls");

  auto makeSide = [&](const char* name, float limitX) -> GameObject& {
    GameObject& wall = engine.CreateObject(name, &holder);
    wall.Tag = name;
    auto& box = wall.AddComponent<BoxCollider>(Vec2{WallThickness, SideWallHeight});
    box.SetFriction(0.0f);
    wall.AddComponent<SpriteRenderer>(SideWallImage, Vec2{WallThickness, SideWallHeight}).SetSortingOrder(SortingOrder);
    GameObject& limit = engine.CreateObject(LimitName, &wall);
    limit.SetLocalPosition({limitX, 0.0f});
    return wall;
  };
  GameObject& left = makeSide("WallLeft", WallThickness * 0.5f);
  GameObject& right = makeSide("WallRight", -WallThickness * 0.5f);
  right.GetComponent<SpriteRenderer>()->FlipX = true;  // the lit edge faces the field on both sides

  GameObject& top = engine.CreateObject("WallTop", &holder);
  // The width 6 is provisional; Fit replaces it.
  auto& topBox = top.AddComponent<BoxCollider>(Vec2{6.0f, WallThickness});
  topBox.SetFriction(0.0f);
  top.AddComponent<SpriteRenderer>(TopWallImage, Vec2{6.0f, WallThickness}).SetSortingOrder(SortingOrder);

  auto& limits = holder.AddInjectedComponent<LimitScreenMove>(container);
  limits.SetWalls(left, right, top);
  limits.Fit();  // right away too, so what is built next (the paddle, the safe area) sees the walls in place
  return limits;
}

}  // namespace bw
