/*
 * Maps bonus kinds to tags and pictures, and builds the falling objects from them. TagOf decides
 * which kinds can fall: TypeOfTag searches through its answers, and CreateBonus gives up when it
 * returns null. The object made carries a picture, a weightless body and a trigger circle, while
 * BonusMove and DestroyAtLevelEnd tie its motion and its end to the level state.
 */
#include "game/level/BonusFactory.h"

#include "engine/CircleCollider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PhysicsWorld.h"
#include "engine/Rigidbody.h"
#include "engine/SpriteRenderer.h"
#include "game/level/BallFactory.h"
#include "game/level/BonusMove.h"
#include "game/level/DestroyAtLevelEnd.h"

namespace bw {

const char* BonusFactory::TagOf(BonusType type) {
  switch (type) {
    case BonusType::Paddle:
      return "LargePaddle";
    case BonusType::Bomb:
      return "Bomb";
    case BonusType::SilverScore:
      return "Star";
    case BonusType::GoldScore:
      return "SuperStar";
    case BonusType::Moves:
      return "Live";
    case BonusType::FireBall:
      return "FireBall";
    case BonusType::Ball:
    case BonusType::None:
      break;
  }
  return nullptr;
}

std::optional<BonusType> BonusFactory::TypeOfTag(std::string_view tag) {
  // Each kind listed here must have a tag in TagOf, because comparing a string_view with a null
  // pointer is undefined. A new falling kind has to be added in both places, or its tag will not
  // be recognised.
  for (BonusType type : {BonusType::Paddle, BonusType::Bomb, BonusType::SilverScore, BonusType::GoldScore,
                         BonusType::Moves, BonusType::FireBall}) {
    if (tag == TagOf(type)) return type;
  }
  return std::nullopt;
}

const char* BonusFactory::ImageOf(BonusType type) {
  // Must cover the same kinds as TagOf: CreateBonus checks the tag for null but hands this result
  // straight to the sprite.
  switch (type) {
    case BonusType::Paddle:
      return "art/bonus/large_paddle.svg";
    case BonusType::Bomb:
      return "art/bonus/bomb.svg";
    case BonusType::SilverScore:
      return "art/bonus/star.svg";
    case BonusType::GoldScore:
      return "art/bonus/super_star.svg";
    case BonusType::Moves:
      return "art/bonus/live.svg";
    case BonusType::FireBall:
      return "art/bonus/fire_ball.svg";
    case BonusType::Ball:
    case BonusType::None:
      break;
  }
  return nullptr;
}

GameObject* BonusFactory::CreateBonus(Engine& engine, BonusType type, Vec2 pos,
                                      const Observable<GameState>* levelState) {
  const char* tag = TagOf(type);
  if (!tag) return nullptr;
  PhysicsWorld& physics = engine.Physics();
  // The name is set when the layer does not carry it yet; the two ignore rules below are simply
  // repeated for each bonus.
  if (physics.LayerName(Layer) != LayerName) physics.SetLayerName(Layer, LayerName);
  // Balls fly through bonuses without telling the level about them.
  physics.IgnoreLayerCollision(Layer, BallFactory::Layer);
  // Bonuses dropped close together pass through each other instead of colliding.
  physics.IgnoreLayerCollision(Layer, Layer);

  GameObject& bonus = engine.CreateObject(tag);
  bonus.Tag = tag;
  bonus.Layer = Layer;
  bonus.SetPosition(pos);
  auto& picture = bonus.AddComponent<SpriteRenderer>(ImageOf(type), Vec2{Size, Size});
  picture.SetSortingOrder(SortingOrder);
  auto& body = bonus.AddComponent<Rigidbody>(Rigidbody::BodyType::Dynamic);
  body.SetGravityScale(0.0f);
  body.SetFixedRotation(true);
  // The radius is half the badge size, 0.25 for 0.5, so the circle fits the picture.
  auto& circle = bonus.AddComponent<CircleCollider>(Size * 0.5f);
  circle.SetTrigger(true);
  // BonusMove gives the body its speed from its first frame, when it knows the level state.
  auto& move = bonus.AddComponent<BonusMove>(levelState);
  // Replaces BonusMove's own default, so the fall speed of bonuses made here is set by FallSpeed.
  move.Speed = FallSpeed;
  bonus.AddComponent<DestroyAtLevelEnd>(levelState);  // not left hanging over the win screen
  return &bonus;
}

}  // namespace bw
