#include "game/level/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/BoxCollider.h"
#include "engine/CircleCollider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PhysicsWorld.h"
#include "engine/Rigidbody.h"
#include "engine/input/Input.h"
#include "engine/input/SdlGamepads.h"
#include "engine/render/Camera.h"
#include "game/level/BallFactory.h"
#include "game/level/BlockBase.h"
#include "game/level/GameConsts.h"
#include "game/level/GameManager.h"
#include "game/level/LevelsManager.h"
#include "game/level/PaddleScript.h"

namespace bw {
namespace {

constexpr float MaxAimTan = 2.2f;  // the steepest aim leans about 65 degrees from straight up
constexpr int AimDirections = 21;  // shots looked at for each bounce
constexpr int MaxBounces = 2;      // wall bounces followed along a shot

bool Breakable(const BlockBase& b) {
  if (b.IsExploded) return false;
  const BrickType t = b.CurrentBrickType();
  if (t == BrickType::Block) return false;  // unbreakable, or a switcher closed right now
  return true;
}

// How much a shot at this block is worth to the bot.
float Worth(const BlockBase& b) {
  switch (b.CurrentBrickType()) {
    case BrickType::Bomb:
      return 3.0f;
    case BrickType::HorizontalLaser:
    case BrickType::VerticalLaser:
      return 3.0f;
    case BrickType::TargetBlock:
      return 2.0f;
    default:
      return 1.0f;
  }
}

}  // namespace

AutoplayBot::AutoplayBot(Input& input, Camera& camera) : _input(input), _camera(camera) {}

GameManager* AutoplayBot::PlayedLevel() const {
  // The bot plays level after level: the rules of the scene being played, looked up each time.
  return GetEngine().CurrentScene().Services().TryResolve<GameManager>();
}

void AutoplayBot::OnStart() {
  if (const GameManager* gm = PlayedLevel(); gm && gm->Paddle) _fingerWorld = gm->Paddle->Position();
}

void AutoplayBot::SetHands(Hands hands, SdlGamepads* pad) {
  ReleaseControls();
  if (_fingerDown) {
    _input.QueuePointer(PointerPhase::Up, ToScreen(_fingerWorld));
    _fingerDown = false;
  }
  _hands = hands;
  _pad = pad;
}

void AutoplayBot::PressLaunch(bool down) {
  _launchHeld = down;
  if (_hands == Hands::Keys) _input.QueueKey(Key::Space, down);
  if (_hands == Hands::Pad && _pad) _pad->SetVirtualButton(PadButton::A, down);
}

void AutoplayBot::SteerControls(float dx) {
  if (_hands == Hands::Pad) {
    // Tilted as far as the paddle has to go, fully from half a unit away.
    if (_pad) _pad->SetVirtualStick({std::clamp(dx / 0.5f, -1.0f, 1.0f), 0.0f});
    return;
  }
  // Held while the paddle is more than a step of a frame or two away.
  const int want = dx > 0.12f ? 1 : dx < -0.12f ? -1 : 0;
  if (want == _steering) return;
  if (_steering != 0) _input.QueueKey(_steering < 0 ? Key::Left : Key::Right, false);
  if (want != 0) _input.QueueKey(want < 0 ? Key::Left : Key::Right, true);
  _steering = want;
}

void AutoplayBot::ReleaseControls() {
  if (_launchHeld) PressLaunch(false);
  if (_hands == Hands::Pad && _pad) _pad->SetVirtualStick({});
  if (_steering != 0) _input.QueueKey(_steering < 0 ? Key::Left : Key::Right, false);
  _steering = 0;
}

void AutoplayBot::UpdateControls(float dt) {
  GameManager* gm = PlayedLevel();
  if (!gm || !gm->Paddle) return;
  const GameState state = gm->CurrentGameState.Value();
  if (_launchHeld) PressLaunch(false);  // a press lasts one frame
  if (state == GameState::Start) {
    SteerControls(0.0f);
    _waited += dt;
    if (_waited < LaunchDelay) return;
    PressLaunch(true);
    _waited = 0.0f;
    _approachId = -1;
    ++_launches;
    return;
  }
  _waited = 0.0f;
  if (state != GameState::Playing) {
    SteerControls(0.0f);
    return;
  }
  UpdateTarget();
  SteerControls(_targetX - gm->Paddle->Position().x);
}

void AutoplayBot::OnDisable() {
  ReleaseControls();
  if (!_fingerDown) return;
  _input.QueuePointer(PointerPhase::Up, ToScreen(_fingerWorld));
  _fingerDown = false;
}

Vec2 AutoplayBot::ToScreen(Vec2 world) const { return _camera.WorldToScreen(world); }

void AutoplayBot::OnUpdate(float dt) {
  if (_hands != Hands::Finger) {
    UpdateControls(dt);
    return;
  }
  GameManager* gm = PlayedLevel();
  if (!gm || !gm->Paddle) return;
  const GameState state = gm->CurrentGameState.Value();
  const Vec2 paddle = gm->Paddle->Position();

  if (state == GameState::Start) {
    if (_fingerDown) {  // still held from before: let go first (a release is not a launch tap yet)
      _input.QueuePointer(PointerPhase::Up, ToScreen(_fingerWorld));
      _fingerDown = false;
      _waited = 0.0f;
      return;
    }
    _waited += dt;
    if (_waited < LaunchDelay) return;
    // A tap on the play surface over the paddle: the same path as a finger's.
    _fingerWorld = paddle;
    _input.QueuePointer(PointerPhase::Down, ToScreen(_fingerWorld));
    _input.QueuePointer(PointerPhase::Up, ToScreen(_fingerWorld));
    _waited = 0.0f;
    _approachId = -1;
    ++_launches;
    return;
  }
  _waited = 0.0f;

  if (state != GameState::Playing) {
    if (_fingerDown) {
      _input.QueuePointer(PointerPhase::Up, ToScreen(_fingerWorld));
      _fingerDown = false;
    }
    return;
  }

  if (!_fingerDown) {
    _fingerWorld = paddle;
    _input.QueuePointer(PointerPhase::Down, ToScreen(_fingerWorld));
    _fingerDown = true;
  }
  UpdateTarget();
  MoveFinger(_targetX, dt);
}

void AutoplayBot::MoveFinger(float worldX, float dt) {
  const float step = FingerSpeed * dt;
  const float dx = std::clamp(worldX - _fingerWorld.x, -step, step);
  if (std::fabs(dx) < 1e-4f) return;
  _fingerWorld.x += dx;
  _input.QueuePointer(PointerPhase::Move, ToScreen(_fingerWorld));
}

float AutoplayBot::PredictCrossingX(Vec2 position, Vec2 velocity, float lineY, bool* found) const {
  *found = false;
  if (velocity.y >= -1e-3f || position.y < lineY) return position.x;
  const float t = (position.y - lineY) / -velocity.y;
  const float half = GameConsts::PlayWidth(_camera.GetScreen(), _camera.HalfHeight()) * 0.5f - BallFactory::Radius;
  float x = position.x + velocity.x * t;
  // Fold the straight path into the field: each side wall mirrors it.
  if (half > 0.0f) {
    const float span = 2.0f * half;
    float u = std::fmod(x + half, 2.0f * span);
    if (u < 0.0f) u += 2.0f * span;
    x = (u <= span ? u : 2.0f * span - u) - half;
  }
  *found = true;
  return x;
}

AutoplayBot::RayFilter AutoplayBot::PathFilter() const {
  PhysicsWorld& physics = GetEngine().Physics();
  const int ballLayer = physics.LayerFromName(BallFactory::LayerName);
  // The ball's path goes through other balls and falling bonuses.
  std::uint32_t mask = ballLayer >= 0 ? ~PhysicsLayers::Bit(ballLayer) : PhysicsLayers::All;
  if (const int bonusLayer = physics.LayerFromName("Bonus"); bonusLayer >= 0) mask &= ~PhysicsLayers::Bit(bonusLayer);
  const GameManager* gm = PlayedLevel();
  return {mask, gm && gm->IsFireball};
}

const BlockBase* AutoplayBot::TracePath(Vec2 from, Vec2 direction, const RayFilter& filter) const {
  PhysicsWorld& physics = GetEngine().Physics();
  const std::uint32_t mask = filter.Mask;
  const bool fire = filter.Fire;
  const float radius = BallFactory::Radius * 0.9f;
  Vec2 origin = from;
  Vec2 d = direction.Normalized();
  for (int bounce = 0; bounce <= MaxBounces; ++bounce) {
    // Three rays the width of the ball: the nearest hit is what the ball meets first.
    const Vec2 side{-d.y * radius, d.x * radius};
    std::optional<PhysicsWorld::RayHit> nearest;
    for (const Vec2 offset : {Vec2{}, side, -side}) {
      auto hit = physics.Raycast(origin + offset, d, 20.0f, mask, fire);
      if (hit && (!nearest || hit->Distance < nearest->Distance)) nearest = hit;
    }
    if (!nearest) return nullptr;
    GameObject& other = nearest->Hit->Object();
    if (other.Tag == "Brick") {
      const BlockBase* block = other.GetComponent<BlockBase>();
      return block && Breakable(*block) ? block : nullptr;
    }
    if (other.Tag == "Paddle") return nullptr;
    // A wall: the ball bounces off it and goes on.
    const Vec2 n = nearest->Normal;
    origin = origin + d * std::max(0.0f, nearest->Distance - 0.01f);
    d = (d - n * (2.0f * Vec2::Dot(d, n))).Normalized();
    if (d.y < 0.05f && d.y > -0.05f) return nullptr;  // along a wall: no use
  }
  return nullptr;
}

Vec2 AutoplayBot::ChooseDirection(Vec2 from) {
  struct Option {
    Vec2 Direction;
    const BlockBase* Block;
    float Weight;
  };
  std::vector<Option> options;
  options.reserve(AimDirections);
  const float maxAngle = std::atan(MaxAimTan);
  const RayFilter filter = PathFilter();  // the same for every shot: the board stands still meanwhile
  for (int i = 0; i < AimDirections; ++i) {
    const float a = -maxAngle + 2.0f * maxAngle * static_cast<float>(i) / static_cast<float>(AimDirections - 1);
    const Vec2 d{std::sin(a), std::cos(a)};
    if (const BlockBase* block = TracePath(from, d, filter)) options.push_back({d, block, Worth(*block)});
  }
  _aimBrick = nullptr;
  if (options.empty()) {
    // Nothing in sight: any steep shot changes the picture.
    const float a = GetEngine().Rand().Range(-maxAngle * 0.6f, maxAngle * 0.6f);
    return {std::sin(a), std::cos(a)};
  }
  float total = 0.0f;
  for (const auto& o : options) total += o.Weight;
  float r = GetEngine().Rand().Range(0.0f, total);
  for (const auto& o : options) {
    r -= o.Weight;
    if (r <= 0.0f) {
      _aimBrick = o.Block;
      return o.Direction;
    }
  }
  _aimBrick = options.back().Block;
  return options.back().Direction;
}

void AutoplayBot::UpdateTarget() {
  GameManager* gm = PlayedLevel();
  const PaddleScript* paddle = gm->Paddle->GetComponent<PaddleScript>();
  const BoxCollider* box = paddle ? paddle->PaddleCollider() : nullptr;
  const Vec2 paddleAt = gm->Paddle->Position();
  const float halfHeight = box ? box->Size().y * std::fabs(gm->Paddle->LossyScale().y) * 0.5f : 0.05f;
  const float halfWidth = box ? box->Size().x * std::fabs(gm->Paddle->LossyScale().x) * 0.5f : 0.6f;
  const float rise = halfHeight + BallFactory::Radius;  // ball centre over paddle centre at contact
  const float lineY = paddleAt.y + rise;

  // The most urgent ball: the one that comes down to the paddle first.
  GameObject* urgent = nullptr;
  float bestTime = 1e9f;
  float crossX = paddleAt.x;
  GameObject* lowest = nullptr;
  for (GameObject* ball : GetEngine().TaggedObjects(BallFactory::Tag)) {
    if (ball->IsDestroyed()) continue;
    const Rigidbody* body = ball->GetComponent<Rigidbody>();
    if (!body) continue;
    const Vec2 p = ball->Position(), v = body->Velocity();
    if (!lowest || p.y < lowest->Position().y) lowest = ball;
    bool found = false;
    const float x = PredictCrossingX(p, v, lineY, &found);
    if (!found) continue;
    const float t = (p.y - lineY) / -v.y;
    if (t < bestTime) {
      bestTime = t;
      urgent = ball;
      crossX = x;
    }
  }
  if (!urgent) {
    // Everything is going up: wait under the lowest ball.
    if (lowest) _targetX = lowest->Position().x;
    _approachId = -1;
    return;
  }
  // A new way down: pick what the next bounce should hit.
  const int approach = static_cast<int>(urgent->Id() & 0x3fffffff);
  const bool aimGone = _aimBrick ? !Breakable(*_aimBrick) : false;
  if (approach != _approachId || aimGone || std::fabs(crossX - _aimFrom) > 0.25f) {
    _approachId = approach;
    _aimFrom = crossX;
    _aimDirection = ChooseDirection(Vec2{crossX, lineY});
  }
  // The bounce leaves along (ball - paddle centre): put the paddle so that points the chosen way.
  float dx = rise * _aimDirection.x / std::max(0.1f, _aimDirection.y);
  const float limit = halfWidth * AimOffsetFraction;
  dx = std::clamp(dx, -limit, limit);
  _targetX = crossX - dx;
}

}  // namespace bw
