#include "game/level/BallScript.h"

#include <algorithm>
#include <cmath>

#include "engine/BoxCollider.h"
#include "engine/CircleCollider.h"
#include "engine/Contact.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PhysicsWorld.h"
#include "engine/Random.h"
#include "engine/Rigidbody.h"
#include "engine/SpriteRenderer.h"
#include "game/level/BlockBase.h"
#include "game/level/GameManager.h"

namespace bw {

bool BallScript::TryLevelState(GameState& out) const {
  const GameManager* gm = _rules.Get();
  if (!gm) return false;
  out = gm->CurrentGameState.Value();
  return true;
}

bool BallScript::IsPlaying() const {
  GameState s{};
  return TryLevelState(s) && s == GameState::Playing;
}

void BallScript::OnCreated() {
  _rigidbody = Object().GetComponent<Rigidbody>();
  if (!_collider) {
    _collider = Object().GetComponent<CircleCollider>();
    // A ball resting on the paddle touches nothing until it is launched.
    if (CircleCollider* c = _collider.Get()) c->SetEnabled(false);
  }
}

void BallScript::OnStart() {
  _trailShown = GetEngine().ProjectContainer().TryResolve<UnseenPlay>() == nullptr;
  SetBallVelocity({});
  velocityTemp = {};
  if (const GameManager* gm = _rules.Get(); gm && gm->LevelNumber() == 1) _speedY = _speedHelpY;
}

void BallScript::EnsureBody() {
  if (!_rigidbody) _rigidbody = Object().GetComponent<Rigidbody>();
}

void BallScript::EnsureCollider() {
  if (!_collider) _collider = Object().GetComponent<CircleCollider>();
}

void BallScript::SetBallVelocity(Vec2 v) {
  if (_held) {
    _heldVelocity = v;
    return;
  }
  if (Rigidbody* body = _rigidbody.Get()) body->SetVelocity(v);
}

Vec2 BallScript::BallVelocity() const {
  if (_held) return _heldVelocity;
  Rigidbody* body = _rigidbody.Get();
  return body ? body->Velocity() : Vec2{};
}

void BallScript::StartBall(Vec2 target) {
  MadeProgress();  // a launch leaves the paddle as a paddle contact does
  EnsureCollider();
  if (CircleCollider* c = _collider.Get()) c->SetEnabled(true);
  EnsureBody();
  if (Rigidbody* body = _rigidbody.Get()) body->SetType(Rigidbody::BodyType::Dynamic);
  if (std::fabs(target.x) < 0.001f) {
    SetBallVelocity({0.0f, _speedY});
  } else {
    SetBallVelocity((target - Object().Position()).Normalized() * _speedY);
  }
}

void BallScript::StartRandom() {
  EnsureCollider();
  if (CircleCollider* c = _collider.Get()) c->SetEnabled(true);
  EnsureBody();
  Random& random = GetEngine().Rand();
  const float x = random.Range(0, 2) == 0 ? -2.0f : 2.0f;
  const float y = random.Range(-_speedY, _speedY);
  SetBallVelocity({x, y});
  countHitBlock = 0;
}

void BallScript::DelayStartRandom() {
  Invoke("StartRandom", 0.1f, [this] { StartRandom(); });
}

void BallScript::StartMoveToPosition(Vec2 /*position*/) {
  EnsureBody();
  if (Rigidbody* body = _rigidbody.Get()) body->SetType(Rigidbody::BodyType::Dynamic);
}

void BallScript::StopBall() { SetBallVelocity({}); }

void BallScript::TriggerForSec(bool flag) {
  EnsureCollider();
  if (CircleCollider* c = _collider.Get()) c->SetTrigger(flag);
}

void BallScript::SetMinSpeed() {
  _speedY = _speedHelpY;
  _maxSpeedY = _maxSpeedHelpY;
}

void BallScript::SetFlame(GameObject* flame) { _fireBall = flame; }

void BallScript::SetFireBall(bool flag) {
  if (GameObject* flame = _fireBall.Get()) flame->SetActive(flag);
}

bool BallScript::FireBallShown() const {
  GameObject* flame = _fireBall.Get();
  return flame && flame->ActiveSelf();
}

void BallScript::MoveFireBehindBall() {
  // Our "nearer the viewer" is a higher sorting order.
  GameObject* flame = _fireBall.Get();
  if (!flame) return;
  if (auto* sprite = flame->GetComponent<SpriteRenderer>()) sprite->SetSortingOrder(sprite->SortingOrder() + 2);
}

void BallScript::SetTrail(std::vector<GameObject*> ghosts) {
  _trail.clear();
  for (GameObject* g : ghosts) _trail.emplace_back(g);
  _historyCount = 0;
}

void BallScript::OnUpdate(float /*dt*/) {
  if (_trail.empty() || !_trailShown) return;
  const Vec2 now = Object().Position();
  if (_historyCount > 0 && Vec2::Distance(now, _history[0]) > 1.0f) _historyCount = 0;
  for (int i = std::min(_historyCount, static_cast<int>(_history.size()) - 1); i > 0; --i)
    _history[i] = _history[i - 1];
  _history[0] = now;
  _historyCount = std::min(_historyCount + 1, static_cast<int>(_history.size()));
  for (std::size_t i = 0; i < _trail.size(); ++i) {
    GameObject* ghost = _trail[i].Get();
    if (!ghost) continue;
    const int back = std::min(static_cast<int>(i + 1) * TrailSpacingFrames, _historyCount - 1);
    ghost->SetPosition(_history[back]);
  }
}

// ---- the speed governor -------------------------------------------------------------------

void BallScript::OnFixedUpdate(float /*dt*/) {
  GameState state{};
  if (!TryLevelState(state)) return;
  if (state == GameState::Playing) {
    GovernPlaying();
  } else if (state == GameState::Pause) {
    HoldPaused();
  } else if (_held) {
    ReleaseHold();  // the pause ended into a state that does not steer the ball
  }
}

void BallScript::GovernPlaying() {
  if (_held) ReleaseHold();
  velocityTemp = {};

  // Trapped: among unbreakable blocks (the count of hits), or anywhere the ball keeps turning
  // back without getting on with the level (a straight path between the top wall and a laser
  // never counts a block hit; a pocket closed by blocks takes every relaunch back).
  bool relaunch = countHitBlock > RelaunchAfterHits - 1;
  if (CountTurn()) {
    const Vec2 p = Object().Position();
    if (_turnsWithoutProgress == TrapTurns) {
      Log::Warning("Ball trapped at ({}, {}), {} turns without a break: relaunching it", p.x, p.y, TrapTurns);
      relaunch = true;
    } else if (_turnsWithoutProgress == 2 * TrapTurns) {
      Log::Warning("Ball still trapped at ({}, {}): the blocks it touches let it through", p.x, p.y);
    }
  }
  if (relaunch) {
    StartRandom();
  } else {
    SetBallVelocity(BallVelocity().Normalized() * _speedY);
  }

  if (Object().Parent()) Object().SetParent(nullptr, true);

  // Flatness: a path this flat would bounce between the side walls for ever.
  const Vec2 v = BallVelocity();
  const Vec2 corrected = CorrectFlatPath(v, _speedY, GetEngine().Rand());
  if (corrected != v) SetBallVelocity(corrected);
  FreeIfWedged();
}

bool BallScript::CountTurn() {
  const float vy = BallVelocity().y;
  const int sign = vy > 0.0f ? 1 : (vy < 0.0f ? -1 : 0);
  if (sign == 0) return false;
  const bool turned = _lastVerticalSign != 0 && sign != _lastVerticalSign;
  _lastVerticalSign = sign;
  if (turned) ++_turnsWithoutProgress;
  return turned;
}

void BallScript::FreeIfWedged() {
  // A ball can end up inside a brick (a fading brick turns solid again around it); the
  // physics then holds it in place for ever and the level can never end. When it has not
  // moved for a few steps although it is given its speed, the bricks it overlaps let it
  // through for a moment, as a block does after repeated hits.
  constexpr int WedgedStepsLimit = 3;
  const Vec2 p = Object().Position();
  const bool still = Vec2::Distance(p, _lastStepPosition) < 1e-5f;
  _lastStepPosition = p;
  _wedgedSteps = still ? _wedgedSteps + 1 : 0;
  if (_wedgedSteps < WedgedStepsLimit) return;
  _wedgedSteps = 0;
  CircleCollider* circle = _collider.Get();
  const float radius = circle ? circle->WorldRadius() : 0.1f;
  for (Collider* c : GetEngine().Physics().OverlapCircle(p, radius)) {
    GameObject& other = c->Object();
    if (other.Tag != "Brick" || c->IsTrigger()) continue;
    Log::Warning("Ball wedged in brick '{}' at ({}, {}): letting it through", other.Name, p.x, p.y);
    SetBrickTrigger(&other, true);
    _passThroughBricks.emplace_back(&other);
    StartRoutine(SolidAgainAfter(Ref<GameObject>(&other), 0.3f));
  }
}

Vec2 BallScript::CorrectFlatPath(Vec2 velocity, float speed, Random& random) {
  if (velocity.y < -FlatLimit || velocity.y > FlatLimit) return velocity;
  const float magnitude = random.Range(MinRedrawVy, speed);
  velocity.y = velocity.y >= 0.0f ? magnitude : -magnitude;
  return velocity;  // not rescaled: the next step restores the speed
}

void BallScript::HoldPaused() {
  if (!_held) {
    // The velocity is parked, not kept on the body, so nothing moves or bounces while paused.
    velocityTemp = Object().Position();
    Rigidbody* body = _rigidbody.Get();
    _heldVelocity = body ? body->Velocity() : Vec2{};
    if (body) body->SetVelocity({});
    _held = true;
  }
  if (Rigidbody* body = _rigidbody.Get()) body->SetVelocity({});
  Object().SetPosition(velocityTemp);
}

void BallScript::ReleaseHold() {
  _held = false;
  if (Rigidbody* body = _rigidbody.Get()) body->SetVelocity(_heldVelocity);
  _heldVelocity = {};
}

// ---- contacts -----------------------------------------------------------------------------

void BallScript::OnContact(const Contact& contact) {
  GameObject& other = *contact.Other;
  const bool brick = other.Tag == "Brick";
  if (brick) {
    OnBrick(other);
  } else if (other.Tag == "Paddle") {
    OnPaddle(other);
  } else if (IsPlaying()) {
    OnWall(other);
  }
  if (ReportToLevel(other)) {
    MadeProgress();
  } else if (brick && _turnsWithoutProgress >= 2 * TrapTurns && IsPlaying()) {
    LetThrough(other, contact.RelativeVelocity);
  }
}

void BallScript::OnTriggerEnter(const Contact& contact) {
  if (ReportToLevel(*contact.Other)) MadeProgress();
}

void BallScript::MadeProgress() {
  _turnsWithoutProgress = 0;
  _lastVerticalSign = 0;  // the turn that made it is not counted
}

void BallScript::LetThrough(GameObject& brick, Vec2 velocityBefore) {
  // The bounce is undone: the ball goes on as it came, through the brick, which is solid again
  // 0.3 s later.
  if (!brick.GetComponent<BoxCollider>()) return;
  SetBrickTrigger(&brick, true);
  _passThroughBricks.emplace_back(&brick);
  StartRoutine(SolidAgainAfter(Ref<GameObject>(&brick), 0.3f));
  if (velocityBefore != Vec2{}) SetBallVelocity(velocityBefore.Normalized() * _speedY);
}

void BallScript::OnBrick(GameObject& brick) {
  const BlockBase* block = brick.GetComponent<BlockBase>();
  if (!block) return;
  const BrickType type = block->CurrentBrickType();
  if (type != BrickType::Block && type != BrickType::TargetBlock) return;
  ++countHitBlock;
  if (countHitBlock < PassThroughAfterHits) return;
  // A fifth hit in a row that the step rule did not catch: let the ball through this block.
  StartRoutine(PassThroughNextFrame(Ref<GameObject>(&brick)));
  StartRoutine(SolidAgainAfter(Ref<GameObject>(&brick), 0.3f));
  Invoke("ResetCountHitBlock", 0.4f, [this] { countHitBlock = 0; });
}

void BallScript::OnPaddle(GameObject& paddle) {
  // Where the ball meets the paddle sets the angle: the farther from the centre, the flatter.
  const Vec2 direction = (Object().Position() - paddle.Position()).Normalized();
  SetBallVelocity(direction * _speedY);
  countHitBlock = 0;
  MadeProgress();
  if (_speedY < _maxSpeedY) _speedY += _increaseSpeed;
}

void BallScript::OnWall(GameObject& wall) {
  // A small push away from the wall so the ball cannot slide along it; the next step
  // restores the speed.
  const Vec2 v = BallVelocity();
  if (wall.Tag == "WallRight") {
    SetBallVelocity(Vec2{v.x - _reflectionWallSlide, v.y} * _speedY);
  } else if (wall.Tag == "WallLeft") {
    SetBallVelocity(Vec2{v.x + _reflectionWallSlide, v.y} * _speedY);
  }
}

bool BallScript::ReportToLevel(GameObject& other) {
  GameManager* gm = _rules.Get();
  if (!gm) return false;
  const int score = gm->Score.Value();  // every break scores, whatever set it off
  const BlockBase* block = other.GetComponent<BlockBase>();
  const BrickType kind = block ? block->CurrentBrickType() : BrickType::Other;
  const bool exploded = block && block->IsExploded;
  gm->BallCollider(other);
  if (gm->Score.Value() != score) return true;
  return block && (block->IsExploded != exploded || block->CurrentBrickType() != kind);
}

Routine BallScript::PassThroughNextFrame(Ref<GameObject> brick) {
  co_await NextFrame{};
  if (brick.Get()) _passThroughBricks.push_back(brick);
  SetBrickTrigger(brick.Get(), true);
}

Routine BallScript::SolidAgainAfter(Ref<GameObject> brick, float seconds) {
  co_await WaitSeconds{seconds};
  SetBrickTrigger(brick.Get(), false);
  // One entry per opening: a brick opened twice stays listed until its last closing.
  const auto it = std::find_if(_passThroughBricks.begin(), _passThroughBricks.end(),
                               [&](const Ref<GameObject>& b) { return b.Get() == brick.Get(); });
  if (it != _passThroughBricks.end()) _passThroughBricks.erase(it);
}

void BallScript::SetBrickTrigger(GameObject* brick, bool trigger) {
  if (!brick) return;
  if (auto* box = brick->GetComponent<BoxCollider>()) box->SetTrigger(trigger);
}

void BallScript::OnDestroyed() {
  // The routine that makes the block solid again ends with the ball: do it now, or the
  // block would stay open for every other ball.
  for (const Ref<GameObject>& brick : _passThroughBricks) SetBrickTrigger(brick.Get(), false);
  _passThroughBricks.clear();
}

}  // namespace bw
