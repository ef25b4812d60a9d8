#include "game/level/BallFactory.h"

#include <vector>

#include "engine/CircleCollider.h"
#include "engine/Container.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PhysicsWorld.h"
#include "engine/Resources.h"
#include "engine/Rigidbody.h"
#include "engine/SpriteRenderer.h"
#include "game/level/BallScript.h"
#include "game/level/Fireball.h"
#include "game/level/GameManager.h"
#include "game/level/PaddleConfiguration.h"
#include "game/level/PaddlesConfigurations.h"
#include "game/level/PaddlesSetsManager.h"

namespace bw {

void BallFactory::NameBallLayer(Engine& engine) {
  PhysicsWorld& physics = engine.Physics();
  if (physics.LayerName(Layer) != LayerName) physics.SetLayerName(Layer, LayerName);
}

GameObject& BallFactory::CreateBall(Engine& engine, Container& container, int paddleSetId, Vec2 pos) {
  if (PaddlesSetsManager* sets = container.TryResolve<PaddlesSetsManager>())
    return CreateBall(engine, container, sets->GetBall(paddleSetId), pos);
  if (Resources* resources = container.TryResolve<Resources>()) {
    const PaddlesConfigurations configurations = PaddlesConfigurations::Load(*resources);
    return CreateBall(engine, container, configurations.GetPaddleConfiguration(paddleSetId), pos);
  }
  return CreateBall(engine, container, PaddlesConfigurations::BuiltinSet(), pos);
}

GameObject& BallFactory::CreateBall(Engine& engine, Container& container, const PaddleConfiguration& set, Vec2 pos) {
  NameBallLayer(engine);

  // The ball object is scaled to its diameter, so the level's "1.25 x the ball's scale" above
  // the anchor is a small lift, and the picture and collider are in units of the diameter.
  GameObject& ball = engine.CreateObject("Ball");
  ball.Tag = Tag;
  ball.Layer = Layer;
  ball.SetPosition(pos);
  ball.SetLocalScale(Diameter);

  auto& sprite = ball.AddComponent<SpriteRenderer>(set.BallSprite, Vec2{1.0f, 1.0f});
  sprite.SetSortingOrder(SortingOrder);

  auto& body = ball.AddComponent<Rigidbody>(Rigidbody::BodyType::Dynamic);
  body.SetBullet(true);
  body.SetFixedRotation(true);
  body.SetGravityScale(0.0f);

  auto& collider = ball.AddComponent<CircleCollider>(0.5f);  // x the diameter = Radius
  collider.SetRestitution(1.0f);
  collider.SetFriction(0.0f);
  collider.SetRestitutionThreshold(0.1f);
  collider.SetDensity(1.0f);

  // Handed the level's rules when the scene has them; turns the collider off until launch.
  auto& script = ball.AddInjectedComponent<BallScript>(container, container.TryResolve<GameManager>());

  GameObject& flame = engine.CreateObject(FlameName, &ball);
  flame.SetLocalPosition({0.0f, 0.0f});
  auto& flameSprite = flame.AddComponent<SpriteRenderer>(FlameImage, Vec2{FlameSize / Diameter, FlameSize / Diameter});
  flameSprite.SetSortingOrder(FlameSortingOrder);
  flame.AddComponent<Fireball>();
  flame.SetActive(false);
  script.SetFlame(&flame);

  // Each glow of the trail smaller and fainter than the one before it.
  std::vector<GameObject*> trail;
  for (int i = 0; i < TrailLength; ++i) {
    GameObject& ghost = engine.CreateObject("Trail", &ball);
    const float size = 0.95f - 0.16f * static_cast<float>(i);
    auto& glow = ghost.AddComponent<SpriteRenderer>(TrailImage, Vec2{size, size});
    glow.Alpha = 0.65f - 0.14f * static_cast<float>(i);
    glow.SetSortingOrder(TrailSortingOrder);
    trail.push_back(&ghost);
  }
  script.SetTrail(std::move(trail));
  return ball;
}

}  // namespace bw
