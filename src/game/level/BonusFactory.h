#pragma once
// Builds the falling bonus objects: a round badge picture, a trigger circle on a dynamic body
// without gravity (on the "Bonus" layer, which balls ignore), the kind's tag, a BonusMove, and
// removal once the level is won.
//
//   GameObject* star = BonusFactory::CreateBonus(engine, BonusType::SilverScore, brickPos);
//
// Units: world units.

#include <optional>
#include <string_view>

#include "engine/Math.h"
#include "engine/Observable.h"
#include "game/level/GameEnums.h"

namespace bw {

class Engine;
class GameObject;

class BonusFactory final {
 public:
  BonusFactory() = delete;

  static constexpr const char* LayerName = "Bonus";
  static constexpr int Layer = 9;           // the physics layer named "Bonus"
  static constexpr float Size = 0.5f;       // badge diameter
  static constexpr float FallSpeed = 2.0f;  // units per second
  static constexpr int SortingOrder = 25;   // over bricks and the paddle, under the ball

  // The tag the paddle knows the kind by ("LargePaddle", "Bomb", "Star", "SuperStar", "Live",
  // "FireBall"); null for kinds without a falling object (None, Ball).
  static const char* TagOf(BonusType type);
  // The kind of a bonus by its object's tag; nothing for a tag no bonus wears.
  static std::optional<BonusType> TypeOfTag(std::string_view tag);
  // The badge picture of a kind with a falling object, else null.
  static const char* ImageOf(BonusType type);
  // A falling bonus of `type` at world position pos (a root object); null for kinds without one.
  // levelState: the level's state the bonus falls and ends by (not owned, must outlive it; null
  // = it falls as in play and stays).
  static GameObject* CreateBonus(Engine& engine, BonusType type, Vec2 pos,
                                 const Observable<GameState>* levelState = nullptr);
};

}  // namespace bw
