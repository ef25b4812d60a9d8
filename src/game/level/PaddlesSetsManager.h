#pragma once
// Puts the chosen paddle set on the paddle and hands out its ball. One per level scene, bound
// in the scene's container (the rules, the bonus drops and the ball factory find it there).
//
// Keys read (plain store): "PaddleSet" (the chosen set's id, default 0) and "TryingPaddleSet"
// (0: no trial; otherwise id + 1 of a set to try for one ball-and-paddle creation). GiveSet
// writes "Paddle" + id (1 = owned) and "PaddleSet".

#include <string>

#include "engine/Component.h"
#include "engine/Container.h"
#include "engine/Lifetime.h"
#include "engine/Math.h"
#include "game/level/PaddlesConfigurations.h"

namespace bw {

class Engine;
class GameObject;
class IKeyValueStore;
class PaddleScript;
class Resources;

class PaddlesSetsManager final : public Component {
 public:
  static constexpr const char* PaddleSetKey = "PaddleSet";
  static constexpr const char* TryingPaddleSetKey = "TryingPaddleSet";

  using Dependencies = Deps<Resources>;
  explicit PaddlesSetsManager(Resources& resources) : _resources(resources) {}  // outlives it

  int CurrentPaddleId = 0;  // the set applied last

  // The paddle whose look SetPaddle changes (not owned). Unset: the object tagged "Paddle".
  void SetPaddleScript(PaddleScript* paddle);
  // The paddle and its shadow show set id's picture; an unknown id is logged and set 0 used.
  void SetPaddle(int id);
  // The set whose ball a level creates (set 0 for an unknown id, logged).
  const PaddleConfiguration& GetBall(int id) const;
  // The ball of set id at world position pos, through BallFactory.
  GameObject& CreateBall(Container& container, int id, Vec2 pos);

  const PaddlesConfigurations& Configurations() const { return _configurations; }

  // The set for a new ball and paddle: a set on trial ("TryingPaddleSet" - 1 >= 0) once,
  // clearing the trial, otherwise the chosen "PaddleSet".
  static int ChooseSetForPlay(IKeyValueStore& store);
  // The key that says a set is owned ("Paddle3"); not the "Paddle" booster count.
  static std::string OwnedKey(int id) { return "Paddle" + std::to_string(id); }
  // A set given to the player (a special offer's paddle set): owned from now on and chosen.
  static void GiveSet(IKeyValueStore& store, int id);

 protected:
  void OnCreated() override;

 private:
  PaddleScript* Paddle() const;

  Resources& _resources;
  PaddlesConfigurations _configurations;
  Ref<PaddleScript> _paddle;
};

}  // namespace bw
