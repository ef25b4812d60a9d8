#pragma once
// What a ball contact does to a brick, by the brick's current kind, and the area effects
// some bricks set off: a bomb hits its eight neighbours, a laser every brick in its row or
// column, a target block sends a homing spark to a random brick. The effects feed the bricks
// they reach back into BallCollider, so they chain (depth first). One per level scene,
// created by the scene's container; the level controller forwards every ball contact here.

#include <array>
#include <vector>

#include "engine/Container.h"
#include "game/level/BlockTargetFxParameters.h"

namespace bw {

class BlockBase;
class BlockLaser;
class BlockTarget;
class Collider;
class GameFxController;
class GameObject;
class IBonusManager;

class HandleBallCollider final {
 public:
  static constexpr int MaxLaserHits = 20;               // colliders one laser shot handles at most
  static constexpr int MaxRandomDraws = 500;            // draws GetRandomIndexBrick examines at most
  static constexpr float HorizontalBeamLength = 10.0f;  // world units
  static constexpr float VerticalBeamLength = 20.0f;    // world units

  using Dependencies = Deps<IBonusManager, GameFxController>;
  HandleBallCollider(IBonusManager& bonusManager, GameFxController& gameFxController);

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
  static const std::vector<BlockBase*>& Bricks();  // the board's list (empty without a level)
  static void Blast(GameObject& brick);            // the level controller breaks it

  IBonusManager& _bonusManager;
  GameFxController& _gameFxController;
  BlockTargetFxParameters _blockTargetFxParameters = BlockTargetFxParameters::Designed();
  std::array<Collider*, MaxLaserHits> _laserHits{};  // the last laser shot's box query
  std::vector<const GameObject*> _explodingBombs;    // bombs whose blast is running (no re-entry)
  int _sparksInFlight = 0;
};

}  // namespace bw
