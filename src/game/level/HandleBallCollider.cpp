/*
 * Decides what happens to a brick that a ball or an area effect reaches. BallCollider sorts by the
 * brick's current kind: some bricks only take a hit, others go through Blast to the subscribers of
 * Breaks, and bombs, lasers and target blocks find further bricks and pass them back into
 * BallCollider. Bomb and laser chains run to their end inside the first call, while a target
 * block's spark reports back later, when its tween completes. The laser buffer and the list of
 * running bombs are shared by the nested calls, so the code guards both against re-entry.
 */
#include "game/level/HandleBallCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PhysicsWorld.h"
#include "engine/TweenManager.h"
#include "engine/Tweens.h"
#include "game/level/BlockBase.h"
#include "game/level/BlockLaser.h"
#include "game/level/BlockSimple.h"
#include "game/level/BlockTarget.h"
#include "game/level/GameFxController.h"
#include "game/level/IBonusManager.h"
#include "game/level/LevelsManager.h"

namespace bw {
namespace {

constexpr const char* BrickTag = "Brick";

}  // namespace

HandleBallCollider::HandleBallCollider(IBonusManager& bonusManager, GameFxController& gameFxController,
                                       LevelsManager& board)
    : _bonusManager(bonusManager), _gameFxController(gameFxController), _board(board) {}

const std::vector<BlockBase*>& HandleBallCollider::Bricks() const { return _board.BricksInGame; }

void HandleBallCollider::Blast(GameObject& brick) {
  // With nobody subscribed the brick stays as it is and only a warning is logged; the chain around
  // it still goes on.
  if (Breaks.SubscriberCount() == 0) {
    Log::Warning("No level rules to break brick {}", brick.Name);
    return;
  }
  Breaks.OnNext(&brick);
}

void HandleBallCollider::BallCollider(GameObject& col) {
  if (col.Tag != BrickTag) return;
  BlockBase* block = col.GetComponent<BlockBase>();
  if (!block) return;
  switch (block->CurrentBrickType()) {
    case BrickType::Block:
      return;  // unbreakable (a closed switcher too)
    case BrickType::Broken:
      // The drop is asked for on the hit itself, whatever HitMe then makes of the brick. Silver
      // and gold bricks ask for none here.
      _bonusManager.TryGenerateBonus(col.Position());
      if (auto* simple = dynamic_cast<BlockSimple*>(block)) simple->HitMe();
      return;
    case BrickType::Silver:
    case BrickType::Gold:
      if (auto* simple = dynamic_cast<BlockSimple*>(block)) simple->HitMe();
      return;
    case BrickType::Bomb:
      BomberHit(col);
      return;
    case BrickType::HorizontalLaser:
    case BrickType::VerticalLaser: {
      auto* laser = dynamic_cast<BlockLaser*>(block);
      // Two lasers in each other's line reach one another through LaserHit; this check keeps a
      // busy one from firing again within the chain.
      if (!laser || laser->IsBusy) return;
      laser->PlayAnimationOnHit();
      LaserHit(*laser);
      return;
    }
    case BrickType::TargetBlock:
      if (auto* target = dynamic_cast<BlockTarget*>(block)) BlockTargetHit(*target);
      return;
    default:
      Blast(col);
      return;
  }
}

void HandleBallCollider::BomberHit(GameObject& bomb) {
  // A bomb whose blast is running is not set off again by its own chain (it has left the
  // board by then when a level controller breaks it; without one it would recurse forever).
  if (std::find(_explodingBombs.begin(), _explodingBombs.end(), &bomb) != _explodingBombs.end()) return;
  _explodingBombs.push_back(&bomb);

  // Position and size are read and the probes fixed before the bomb is reported, because the
  // subscribers may break it at once. A bomb at (1, 2) with scale (0.5, 0.25) probes (0.5, 2) on
  // its left and (1.5, 2.25) at the upper right.
  const Vec2 p = bomb.Position();
  const Vec2 s = bomb.LossyScale();  // one cell
  const Vec2 probes[8] = {
      {p.x - s.x, p.y}, {p.x + s.x, p.y},                                // left, right
      {p.x, p.y + s.y}, {p.x - s.x, p.y + s.y}, {p.x + s.x, p.y + s.y},  // the row above
      {p.x, p.y - s.y}, {p.x - s.x, p.y - s.y}, {p.x + s.x, p.y - s.y},  // the row below
  };
  Blast(bomb);

  PhysicsWorld& physics = bomb.GetEngine().Physics();
  for (const Vec2& probe : probes) {
    // The brick at the point; a ball or bonus passing over it does not hide it.
    for (Collider* hit : physics.OverlapPoint(probe)) {
      GameObject& other = hit->Object();
      if (other.Tag != BrickTag) continue;
      // Only the first brick found at a probe is hit. Its whole chain runs inside this call, and
      // the loop then leaves the hit list without looking at it again.
      BallCollider(other);
      break;
    }
  }
  // The search cannot fail: this call added the entry, and nested calls remove only their own.
  _explodingBombs.erase(std::find(_explodingBombs.begin(), _explodingBombs.end(), &bomb));
}

void HandleBallCollider::LaserHit(BlockLaser& laser) {
  _laserHits = {};
  GameObject& o = laser.Object();
  const Vec2 s = o.LossyScale();
  // Along the beam the box has the fixed length, across it half the laser's own scale, which keeps
  // it narrower than a cell. A horizontal laser of scale (0.6, 0.3) queries 10 by 0.15.
  const Vec2 box = laser.IsHorizontal() ? Vec2{HorizontalBeamLength, s.y * 0.5f} : Vec2{s.x * 0.5f, VerticalBeamLength};
  const std::vector<Collider*> found = o.GetEngine().Physics().OverlapBox(o.Position(), box, 0.0f);
  const std::size_t n = std::min<std::size_t>(found.size(), MaxLaserHits);
  // Colliders past the limit are dropped and unused slots stay null, which the loop below skips: 7
  // found leave 13 nulls.
  std::copy_n(found.begin(), n, _laserHits.begin());

  // A laser in the line fires in turn and refills _laserHits: this shot goes on over its own copy.
  const std::array<Collider*, MaxLaserHits> hits = _laserHits;
  for (Collider* hit : hits) {
    if (!hit) continue;
    GameObject& other = hit->Object();
    if (other.Tag == BrickTag) BallCollider(other);
  }
}

void HandleBallCollider::BlockTargetHit(BlockTarget& blockTarget) {
  GameObject& spark = _gameFxController.GetBlockTargetFx();
  spark.SetPosition(blockTarget.Object().Position());

  // The spark is already taken at this point, so the path without a target has to give it back.
  const int index = GetRandomIndexBrick();
  if (index < 0) {
    _gameFxController.Return(spark);
    return;
  }
  blockTarget.PlaySpawnAnimation();

  Engine& engine = spark.GetEngine();
  Random& rand = engine.Rand();
  BlockTargetFxParameters::FxA2BParameters flight;
  const auto& patterns = _blockTargetFxParameters.FxA2BParameterses;
  if (!patterns.empty()) flight = patterns[static_cast<std::size_t>(rand.Range(0, static_cast<int>(patterns.size())))];
  // The floor keeps a pattern with a zero or negative duration from making a tween without length.
  const float duration = std::max(flight.Duration, 0.01f);

  // The brick may break while the spark is in the air. The flight therefore goes to the position
  // read here, and the landing checks the reference before it uses the brick.
  Ref<GameObject> brick = &Bricks()[static_cast<std::size_t>(index)]->Object();
  const Vec2 to = brick->Position();
  spark.SetRotation(0.0f);

  TweenManager& tweens = engine.Tweens();
  TweenSequence move = tweens.Sequence();
  move.Append(Tweens::MoveX(spark, to.x, duration).SetEase(flight.MoveXCurve))
      .Join(Tweens::MoveY(spark, to.y, duration).SetEase(flight.MoveYCurve));

  // Turns to (a, b, Angle): the turn about the viewing axis is a rotation, the turns about
  // the screen's axes show as the spark squashing and stretching while it tumbles.
  const float a = static_cast<float>(rand.Range(-150, 150));
  const float b = static_cast<float>(rand.Range(-150, 150));
  const float angle = flight.Angle;
  Ref<GameObject> sparkRef = &spark;
  // One tween from 0 to 1 drives both turn and squash. With b = 90 the cosine reaches 0 at t = 1,
  // and the lower bound holds the width at 0.25 so the spark never vanishes.
  tweens
      .To<float>([] { return 0.0f; },
                 [sparkRef, a, b, angle](float t) {
                   GameObject* o = sparkRef.Get();
                   if (!o) return;
                   o->SetLocalRotation(angle * t);
                   const float sx = std::max(0.25f, std::fabs(std::cos(b * t * Deg2Rad)));
                   const float sy = std::max(0.25f, std::fabs(std::cos(a * t * Deg2Rad)));
                   o->SetLocalScale({sx, sy});
                 },
                 1.0f, duration)
      .SetEase(flight.RotateCurve)
      .SetLink(spark);

  ++_sparksInFlight;
  move.OnComplete([this, brick, sparkRef] {
        // Lowered before the hit, so a subscriber of Breaks that reads SparksInFlight no longer
        // counts this spark. The brick is judged by the kind it has at landing, not by the one it
        // had when picked.
        --_sparksInFlight;
        if (GameObject* target = brick.Get()) BallCollider(*target);
        if (GameObject* s = sparkRef.Get()) _gameFxController.Return(*s);
      })
      .SetLink(spark);
}

int HandleBallCollider::GetRandomIndexBrick() {
  const std::vector<BlockBase*>& bricks = Bricks();
  if (bricks.empty()) {
    Log::Debug("No brick on the board to pick at random");
    return -1;
  }
  Random& rand = _gameFxController.GetEngine().Rand();
  const int count = static_cast<int>(bricks.size());
  int index = -1;
  for (int draw = 0; draw < MaxRandomDraws; ++draw) {
    index = rand.Range(0, count);
    const BlockBase* brick = bricks[static_cast<std::size_t>(index)];
    // Drawing again after a miss gives each usable brick the same chance without building a list.
    // With one usable brick among 50, all 500 draws miss in about 0.004 percent of cases, and the
    // caller then sends no spark.
    if (brick && !brick->IsExploded && !brick->IsSpecialBrick) return index;
  }
  Log::Debug("Invalid random brick index {} after {} draws", index, MaxRandomDraws);
  return -1;
}

}  // namespace bw
