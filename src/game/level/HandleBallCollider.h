#pragma once
// What a ball contact does to a brick, by the brick's current kind, and the area effects
// some bricks set off: a bomb hits its eight neighbours, a laser every brick in its row or
// column, a target block sends a homing spark to a random brick. The effects feed the bricks
// they reach back into BallCollider, so they chain (depth first). One per level scene,
// created by the scene's container; the level's rules (GameManager) hand it every ball contact
// and break, count and score what it reports on Breaks.

#include <array>
#include <vector>

#include "engine/Container.h"
#include "engine/Observable.h"
#include "game/level/BlockTargetFxParameters.h"

namespace bw {

class BlockBase;
class BlockLaser;
class BlockTarget;
class Collider;
class GameFxController;
class GameObject;
class IBonusManager;
class LevelsManager;

class HandleBallCollider final {
 public:
  static constexpr int MaxLaserHits = 20;               // colliders one laser shot handles at most
  static constexpr int MaxRandomDraws = 500;            // draws GetRandomIndexBrick examines at most
  static constexpr float HorizontalBeamLength = 10.0f;  // world units
  static constexpr float VerticalBeamLength = 20.0f;    // world units

  using Dependencies = Deps<IBonusManager, GameFxController, LevelsManager>;
  HandleBallCollider(IBonusManager& bonusManager, GameFxController& gameFxController, LevelsManager& board);

  // Every brick a contact or an area effect breaks, in the order the chain reaches it (a
  // target block's spark: when it lands). The rules break it there and then, before the chain
  // goes on, so a bomb blasted earlier in the chain is gone when a later probe looks.
  Subject<GameObject*> Breaks;

  // The entry point: col was touched by a ball or reached by an effect. Not a brick: nothing.
  void BallCollider(GameObject& col);
  void BomberHit(GameObject& bomb);
  void LaserHit(BlockLaser& laser);
  void BlockTargetHit(BlockTarget& blockTarget);
  // Index into LevelsManager::BricksInGame of a random brick not broken and not special, or
  // -1 (and a debug line) when 500 draws found none or there is no brick at all.
  int GetRandomIndexBrick();

  BlockTargetFxParameters& FlightPatterns() { return _blockTargetFxParameters; }
  int SparksInFlight() const { return _sparksInFlight; }

 private:
  const std::vector<BlockBase*>& Bricks() const;  // the board's list
  void Blast(GameObject& brick);                  // reported on Breaks

  IBonusManager& _bonusManager;
  GameFxController& _gameFxController;
  LevelsManager& _board;
  BlockTargetFxParameters _blockTargetFxParameters = BlockTargetFxParameters::Designed();
  std::array<Collider*, MaxLaserHits> _laserHits{};  // the last laser shot's box query
  std::vector<const GameObject*> _explodingBombs;    // bombs whose blast is running (no re-entry)
  int _sparksInFlight = 0;
};

}  // namespace bw
