#pragma once
// The ball. Launches it, keeps its speed and direction in check every physics step (never
// slower, never flat between the side walls, never stuck among unbreakable blocks), turns it
// on the paddle, holds it still while the level is paused, and hands everything it touches to
// the level's rules it is given (GameManager::BallCollider).
//
// Built by BallFactory: a dynamic bullet body, a circle collider (off until launch) and an
// optional flame child shown in fire mode. The level state and level number are the rules';
// with no rules (a bare ball) the governor does nothing.
//
// Units: world units, world units per second, seconds of game time.

#include <array>
#include <vector>

#include "engine/Component.h"
#include "engine/Container.h"
#include "engine/Lifetime.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "game/level/GameEnums.h"
#include "game/level/UnseenPlay.h"

namespace bw {

class CircleCollider;
class GameManager;
class GameObject;
class Random;
class Rigidbody;

class BallScript final : public Component {
 public:
  static constexpr float DefaultSpeed = 4.5f;  // start speed of a ball of any paddle set
  static constexpr float FlatLimit = 0.7f;     // |vy| at or below this is too flat
  static constexpr float MinRedrawVy = 0.9f;   // a flat path gets |vy| in [this, speed]
  static constexpr int RelaunchAfterHits = 4;  // unbreakable hits in a row before a random relaunch
  static constexpr int PassThroughAfterHits = 5;
  // Turns of the ball's vertical direction without reaching the paddle and without a contact
  // that breaks or wears a brick: this many and the ball is trapped (in a shaft between the
  // top wall and a laser, in a pocket closed by blocks) and is relaunched at random; twice as
  // many and the blocks it touches let it through, until it breaks a brick or reaches the paddle.
  static constexpr int TrapTurns = 30;

  using Dependencies = Deps<>;
  // rules: the level's rules (may be null: a bare ball; not owned, a ball ends with its level).
  explicit BallScript(GameManager* rules, float speed = DefaultSpeed) : _rules(rules), _speedY(speed) {}

  // Unbreakable hits (BrickType Block, TargetBlock) in a row since the last paddle contact or relaunch.
  int countHitBlock = 0;
  // Where the ball is held while the level is paused; zero = not held.
  Vec2 velocityTemp{};

  // Turns of its vertical direction since the ball last reached the paddle or broke or wore a brick.
  int TurnsWithoutProgress() const { return _turnsWithoutProgress; }

  // Launch toward a world point: straight up at Speed() when |target.x| < 0.001 (the plain
  // launch passes (0, 1)), else from the ball toward target. Enables the collider.
  void StartBall(Vec2 target);
  // Relaunch with velocity (+-2, y in [-speed, speed]); the next step rescales it.
  void StartRandom();
  void DelayStartRandom();                  // StartRandom in 0.1 s
  void StartMoveToPosition(Vec2 position);  // only makes the body dynamic; position unused
  void StopBall();
  void TriggerForSec(bool flag);  // true: the ball passes through everything (still reported)
  void SetMinSpeed();             // weak-player help: speed 3.6, cap 4.8
  void SetFireBall(bool flag);    // shows or hides the flame; fire mode itself is the level's
  void MoveFireBehindBall();      // draws the flame 2 layers nearer the viewer (extra balls)

  // The flatness rule of every playing step: a velocity whose |vy| is at most 0.7 gets a vy
  // of magnitude drawn from [0.9, speed], positive when vy >= 0; vx is kept.
  static Vec2 CorrectFlatPath(Vec2 velocity, float speed, Random& random);

  float Speed() const { return _speedY; }
  void SetSpeed(float unitsPerSecond) { _speedY = unitsPerSecond; }
  float MaxSpeed() const { return _maxSpeedY; }
  float SpeedHelp() const { return _speedHelpY; }
  float IncreaseSpeed() const { return _increaseSpeed; }

  // The flame child (not owned; may be null: a ball without fire art).
  void SetFlame(GameObject* flame);
  GameObject* Flame() const { return _fireBall.Get(); }
  bool FireBallShown() const;

  Rigidbody* Body() const { return _rigidbody.Get(); }             // null only before OnCreated
  CircleCollider* CircleShape() const { return _collider.Get(); }  // may be null (no collider on the object)
  bool IsHeld() const { return _held; }                            // paused in place

  // The short trail: pictures (children, not owned) put on the ball's recent positions, the
  // first nearest the ball. A jump of more than a unit in a frame (the safe area) starts it over.
  void SetTrail(std::vector<GameObject*> ghosts);
  static constexpr int TrailSpacingFrames = 2;

 protected:
  void OnCreated() override;
  void OnStart() override;
  void OnUpdate(float dt) override;
  void OnFixedUpdate(float dt) override;
  void OnContact(const Contact& contact) override;
  void OnTriggerEnter(const Contact& contact) override;
  void OnDestroyed() override;

 private:
  bool TryLevelState(GameState& out) const;  // false without rules (the governor then rests)
  bool IsPlaying() const;
  void EnsureBody();
  void EnsureCollider();
  void SetBallVelocity(Vec2 v);  // while held, kept for when play resumes
  Vec2 BallVelocity() const;
  void GovernPlaying();
  bool CountTurn();  // whether the ball turned up or down since the last step
  void HoldPaused();
  void ReleaseHold();
  void OnBrick(GameObject& brick);
  void OnPaddle(GameObject& paddle);
  void OnWall(GameObject& wall);
  // Reports the contact to the level; true when it broke a brick (directly or by what it set
  // off) or wore the brick touched.
  bool ReportToLevel(GameObject& other);
  void MadeProgress();
  void LetThrough(GameObject& brick, Vec2 velocityBefore);
  Routine PassThroughNextFrame(Ref<GameObject> brick);
  Routine SolidAgainAfter(Ref<GameObject> brick, float seconds);
  void SetBrickTrigger(GameObject* brick, bool trigger);
  void FreeIfWedged();

  Ref<GameManager> _rules;
  Ref<Rigidbody> _rigidbody;
  Ref<CircleCollider> _collider;
  Ref<GameObject> _fireBall;
  float _speedY;
  float _maxSpeedY = 5.5f;
  float _speedHelpY = 3.6f;
  float _maxSpeedHelpY = 4.8f;
  float _increaseSpeed = 0.12f;
  float _reflectionWallSlide = 0.1f;
  bool _held = false;
  Vec2 _heldVelocity{};                             // velocity to resume with after a pause
  std::vector<Ref<GameObject>> _passThroughBricks;  // made triggers for the ball; solid again when it goes
  std::vector<Ref<GameObject>> _trail;
  bool _trailShown = true;          // false while no one sees the level (UnseenPlay)
  std::array<Vec2, 16> _history{};  // world positions of the last frames, newest first
  int _historyCount = 0;
  Vec2 _lastStepPosition{};  // where the ball was at the previous governed step
  int _wedgedSteps = 0;      // governed steps in a row the ball did not move although it had a speed
  int _turnsWithoutProgress = 0;
  int _lastVerticalSign = 0;  // of the velocity's vertical part at the last step; 0 = not known
};

}  // namespace bw
