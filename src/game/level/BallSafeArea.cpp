/*
 * Catches a ball that leaves the field at the sides or top: Create builds the boxes and registers
 * each one, and both contact callbacks lead to one handler that acts on registered colliders
 * alone. No box lies below, so a ball falling past the paddle is not caught here.
 */
#include "game/level/BallSafeArea.h"

#include <algorithm>

#include "engine/BoxCollider.h"
#include "engine/Contact.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/render/Camera.h"
#include "game/level/GameConsts.h"

namespace bw {

void BallSafeArea::AddCollider(Collider& collider) { _colliders.emplace_back(&collider); }

// The boxes from Create are triggers; this path serves solid colliders registered through
// AddCollider.
void BallSafeArea::OnContact(const Contact& contact) { Handle(contact); }
void BallSafeArea::OnTriggerEnter(const Contact& contact) { Handle(contact); }

void BallSafeArea::Handle(const Contact& contact) {
  const bool ours = std::any_of(_colliders.begin(), _colliders.end(),
                                [&](const Ref<Collider>& c) { return c.Get() == contact.ThisCollider; });
  if (!ours || contact.Other->Tag != "Ball") return;
  // Back to the centre of the field; the body keeps its velocity.
  contact.Other->SetPosition({0.0f, 0.0f});
  Log::Warning("Ball out of screen");
}

BallSafeArea& BallSafeArea::Create(Engine& engine, const Camera& camera, float wallThickness) {
  const float h = camera.HalfHeight();
  const float halfWidth = GameConsts::PlayWidth(camera.GetScreen(), h) * 0.5f;
  const float top = GameConsts::TopLine(h);
  // Beyond the walls on the sides and on top, and tall enough to cover the whole screen.
  const float sideX = halfWidth + wallThickness + Thickness * 0.5f;
  const float height = 2.0f * h + 2.0f * Thickness;
  const float topY = top + wallThickness + Thickness * 0.5f;
  // Reaches the outer faces of the side boxes, which closes the corners: with halfWidth 4 and
  // walls 0.5, the side boxes span 4.5 to 7.5 and this is 15, 7.5 each way.
  const float topWidth = 2.0f * (halfWidth + wallThickness + Thickness);

  GameObject& object = engine.CreateObject("BallSafeArea");
  auto& area = object.AddComponent<BallSafeArea>();
  auto add = [&](Vec2 centre, Vec2 size) {
    auto& box = object.AddComponent<BoxCollider>(size);
    box.SetOffset(centre);
    box.SetTrigger(true);
    // Unregistered, the box's contacts would be dropped by Handle.
    area.AddCollider(box);
  };
  add({-sideX, 0.0f}, {Thickness, height});
  add({sideX, 0.0f}, {Thickness, height});
  add({0.0f, topY}, {topWidth, Thickness});
  return area;
}

}  // namespace bw
