/*
 * Lends out pooled effect objects and takes them back when they have finished. Take reuses a free
 * object of the wanted pool or has Build make one, and the caller places it and starts it. The
 * update then ages effects that have a lifetime and hands them to Return, while those with
 * lifetime zero stay with their caller. The taken count ties this together: it sets the drawing
 * budget and lets the update stop its walk early. The camera shake runs beside the pools with its
 * own timer.
 */
#include "game/level/GameFxController.h"

#include <cassert>
#include <cmath>

#include "engine/Container.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ParticleBurst.h"
#include "engine/Resources.h"
#include "engine/SpriteRenderer.h"
#include "engine/TweenManager.h"
#include "engine/Tweens.h"
#include "engine/render/Camera.h"
#include "engine/render/Palette.h"

namespace bw {
namespace {

constexpr const char* FlashImage = "art/bricks/fx_flash.svg";
constexpr const char* RingImage = "art/bricks/fx_ring.svg";
constexpr const char* ChipImage = "art/bricks/fx_chip.svg";
constexpr const char* SparkImage = "art/bricks/spark.svg";
constexpr const char* BeamImage = "art/bricks/laser_beam.svg";

// Together these give the stacking: beam 9, its glints and break chips 10, flash and spark trail
// 11, shock ring and spark 12.
constexpr int FxOrder = 10;  // over the bricks
constexpr int BeamOrder = 9;
constexpr int SparkOrder = 12;

constexpr float BreakSeconds = 0.7f;  // a break effect is back in its pool after this
constexpr float BombSeconds = 0.9f;
constexpr float FlashSeconds = 0.16f;
constexpr float RingSeconds = 0.45f;
constexpr float SparkSize = 0.42f;  // world units across

// Gives null when the child is missing, which is how PlayBrickFx skips the ring for pools other
// than Bomb.
SpriteRenderer* ChildSprite(GameObject& o, std::string_view name) {
  GameObject* child = o.FindChild(name);
  return child ? child->GetComponent<SpriteRenderer>() : nullptr;
}

// Moves the colour towards white by t and keeps its alpha: a channel of 0.5 with t = 0.5 becomes
// 0.75.
Color Lighter(Color c, float t) { return Color::Lerp(c, Color{1, 1, 1, c.a}, t); }

}  // namespace

GameFxController& GameFxController::Create(Engine& engine, Container& sceneServices) {
  GameObject& o = engine.CreateObject("GameFx");
  GameFxController& fx = o.AddComponent<GameFxController>();
  sceneServices.BindInstance<GameFxController>(fx);
  return fx;
}

// The only place that fills _colors, so a palette or art variant changed later does not reach a
// controller that already exists.
void GameFxController::OnCreated() {
  // The brick colours of the palette; fallbacks keep headless runs without data working.
  // With the colour-blind-safe palette on, the bricks' bursts take the safe hues their art has.
  struct Named {
    Pool P;
    const char* Name;
    const char* SafeName;
    Color Fallback;
  };
  // Rows are stored by their Pool value, not by their position, so their order is free, but each
  // pool before Count needs one or its colour stays at the default.
  const Named named[] = {
      {Pool::Blue, "brick_blue", "safe_blue", {0.235f, 0.553f, 0.941f, 1}},
      {Pool::Red, "brick_red", "safe_orange", {0.937f, 0.294f, 0.294f, 1}},
      {Pool::Green, "brick_green", "safe_green", {0.247f, 0.769f, 0.416f, 1}},
      {Pool::Grey, "brick_grey", "brick_grey", {0.604f, 0.639f, 0.710f, 1}},
      {Pool::Yellow, "brick_yellow", "safe_yellow", {0.961f, 0.788f, 0.196f, 1}},
      {Pool::Purple, "brick_purple", "safe_pink", {0.639f, 0.361f, 0.910f, 1}},
      {Pool::Bomb, "button_orange", "button_orange", {1.0f, 0.604f, 0.180f, 1}},
      {Pool::Spark, "ball_glow", "ball_glow", {0.624f, 0.847f, 1.0f, 1}},
      {Pool::Beam, "white", "white", {1, 1, 1, 1}},
  };
  const Resources* resources = GetEngine().ProjectContainer().TryResolve<Resources>();
  const Palette palette = resources ? Palette::Load(*resources) : Palette{};
  const bool safe = resources && resources->ArtVariant() == "colorblind";
  for (const Named& n : named) {
    const auto found = palette.Find(safe ? n.SafeName : n.Name);
    _colors[static_cast<int>(n.P)] = found ? *found : n.Fallback;
  }
}

// Full and tiny bricks of a colour share a pool, since the size comes from the effect's scale.
// Block kinds fall to the default and burst in blue.
GameFxController::Pool GameFxController::PoolOf(BrickType brickType) {
  switch (brickType) {
    case BrickType::Blue:
    case BrickType::BlueTiny:
      return Pool::Blue;
    case BrickType::Red:
    case BrickType::RedTiny:
      return Pool::Red;
    case BrickType::Green:
    case BrickType::GreenTiny:
      return Pool::Green;
    case BrickType::Grey:
    case BrickType::GreyTiny:
      return Pool::Grey;
    case BrickType::Yellow:
    case BrickType::YellowTiny:
      return Pool::Yellow;
    case BrickType::Purple:
    case BrickType::PurpleTiny:
      return Pool::Purple;
    case BrickType::Bomb:
      return Pool::Bomb;
    default:
      return Pool::Blue;
  }
}

Color GameFxController::ColorOf(Pool pool) const { return _colors[static_cast<int>(pool)]; }

// Makes the object with its components only; Take sets the pose and visibility for new and reused
// objects alike. Spark and Beam have their sprite on the object itself, while break effects have
// theirs on children.
GameObject& GameFxController::Build(Pool pool) {
  Engine& engine = GetEngine();
  GameObject& o = engine.CreateObject("Fx", &Object());
  switch (pool) {
    case Pool::Spark: {
      auto& glow = o.AddComponent<SpriteRenderer>(SparkImage, Vec2{SparkSize, SparkSize});
      glow.SetSortingOrder(SparkOrder);
      auto& trail = o.AddComponent<ParticleBurst>();
      trail.Image = SparkImage;
      trail.SetSortingOrder(SparkOrder - 1);
      trail.Drag = 3.0f;
      break;
    }
    case Pool::Beam: {
      auto& beam = o.AddComponent<SpriteRenderer>(BeamImage, Vec2{1.0f, 1.0f});
      beam.SetSortingOrder(BeamOrder);
      auto& glints = o.AddComponent<ParticleBurst>();
      glints.Image = SparkImage;
      glints.SetSortingOrder(BeamOrder + 1);
      break;
    }
    default: {
      auto& burst = o.AddComponent<ParticleBurst>();
      burst.Image = ChipImage;
      burst.SetSortingOrder(FxOrder);
      // One cell is 1 x 0.5 at the effect's scale (the scale is the cell's width).
      GameObject& flash = engine.CreateObject("Flash", &o);
      flash.AddComponent<SpriteRenderer>(FlashImage, Vec2{1.05f, 0.55f}).SetSortingOrder(FxOrder + 1);
      if (pool == Pool::Bomb) {
        GameObject& ring = engine.CreateObject("Ring", &o);
        ring.AddComponent<SpriteRenderer>(RingImage, Vec2{1.0f, 1.0f}).SetSortingOrder(FxOrder + 2);
      }
      break;
    }
  }
  return o;
}

// The returned reference points into _effects, and a later Take may grow that vector and move its
// entries, so use it before taking again. The GameObject itself does not move, so callers may hold
// on to that.
GameFxController::Effect& GameFxController::Take(Pool pool) {
  Effect* free = nullptr;
  for (Effect& e : _effects)
    if (!e.Taken && e.From == pool && e.Object && !e.Object->IsDestroyed()) {
      free = &e;
      break;
    }
  if (!free) {
    _effects.push_back(Effect{&Build(pool), pool});
    free = &_effects.back();
  }
  // Must be read before _taken goes up: with 47 effects out the next one is the 48th and is drawn,
  // with 48 out the next one is not.
  free->Seen = _taken < MaxEffects;
  free->Taken = true;
  ++_taken;
  ++_takes;
  free->Age = 0.0f;
  // Zero marks the effect as held by its caller, so OnUpdate leaves it alone until a play call
  // sets a lifetime.
  free->Lifetime = 0.0f;
  GameObject& o = *free->Object;
  o.SetActive(true);
  o.SetLocalPosition({});
  o.SetLocalRotation(0.0f);
  o.SetLocalScale(pool == Pool::Spark || pool == Pool::Beam ? 1.0f : DesignScale);
  // A reused object still has the scale and alpha its last run ended with. Children start hidden
  // so that no flash or ring shows before PlayBrickFx.
  for (GameObject* child : o.Children()) {
    child->SetLocalScale(1.0f);
    if (auto* sprite = child->GetComponent<SpriteRenderer>()) sprite->Alpha = 0.0f;
  }
  if (auto* sprite = o.GetComponent<SpriteRenderer>()) sprite->Alpha = free->Seen ? 1.0f : 0.0f;
  return *free;
}

// Matches by address, so an object from elsewhere gives null and PlayBrickFx and Return ignore it.
GameFxController::Effect* GameFxController::Find(const GameObject& object) {
  for (Effect& e : _effects)
    if (e.Object == &object) return &e;
  return nullptr;
}

// The effect counts against the budget from here on. If it is never played, it stays out until
// someone calls Return.
GameObject& GameFxController::GetBrickFx(BrickType brickType) { return *Take(PoolOf(brickType)).Object; }

void GameFxController::PlayBrickFx(GameObject& effect) {
  Effect* e = Find(effect);
  if (!e || !e->Taken) return;
  if (!e->Seen) {
    e->Age = 0.0f;
    e->Lifetime = FlashSeconds;  // nothing to show: back in its pool soon
    return;
  }
  const bool bomb = e->From == Pool::Bomb;
  // Set the object's scale before playing, because the emission is computed from it once: a width
  // of 0.5 gives a colour burst an area of 0.425 x 0.2, a bomb 0.15 x 0.15.
  const float w = effect.LocalScale().x;  // the cell's width: bursts scale with the brick
  const Color color = ColorOf(e->From);
  e->Age = 0.0f;
  e->Lifetime = bomb ? BombSeconds : BreakSeconds;

  if (auto* burst = effect.GetComponent<ParticleBurst>()) {
    burst->EmitArea = {w * 0.85f, w * 0.4f};
    if (bomb) {
      burst->EmitArea = {w * 0.3f, w * 0.3f};
      burst->Emit(26, color, w * 2.0f, w * 7.0f, 0.75f, w * 0.16f, 2.0f);
      burst->Emit(14, _colors[static_cast<int>(Pool::Yellow)], w * 1.0f, w * 5.0f, 0.6f, w * 0.12f, 1.0f);
      burst->Emit(8, _colors[static_cast<int>(Pool::Red)], w * 1.5f, w * 4.0f, 0.8f, w * 0.2f, 0.0f);
    } else {
      burst->Emit(14, color, w * 1.4f, w * 4.5f, 0.6f, w * 0.17f, 7.0f);
      burst->Emit(6, Lighter(color, 0.55f), w * 0.8f, w * 3.0f, 0.45f, w * 0.1f, 4.0f);
    }
  }
  // The flash's scale is relative to the effect's, so it follows the cell size. It grows from 1 to
  // 1.3 while fading over 0.16 s; a bomb's grows from 1.6 to 2.2 in the same time but fades over
  // 0.256 s.
  if (SpriteRenderer* flash = ChildSprite(effect, "Flash")) {
    GameObject& f = flash->Object();
    f.SetLocalScale(bomb ? 1.6f : 1.0f);
    flash->Tint = bomb ? Lighter(_colors[static_cast<int>(Pool::Yellow)], 0.5f) : Lighter(color, 0.6f);
    flash->Alpha = 0.95f;
    flash->FadeTo(0.0f, bomb ? FlashSeconds * 1.6f : FlashSeconds).SetEase(Ease::OutQuad);
    Tweens::Scale(f, bomb ? 2.2f : 1.3f, FlashSeconds).SetEase(Ease::OutQuad);
  }
  if (SpriteRenderer* ring = ChildSprite(effect, "Ring")) {
    GameObject& r = ring->Object();
    r.SetLocalScale(0.3f);
    ring->Alpha = 1.0f;
    Tweens::Scale(r, 2.8f, RingSeconds).SetEase(Ease::OutCubic);
    ring->FadeTo(0.0f, RingSeconds).SetEase(Ease::InQuad);
  }
  // Reached only by effects within the budget, so a bomb played unseen does not shake the view.
  if (bomb && ShakeOnBomb) Shake();
}

// Its lifetime stays zero, so OnUpdate never gives it back: each spark taken needs a Return from
// its caller.
GameObject& GameFxController::GetBlockTargetFx() { return *Take(Pool::Spark).Object; }

// Needs no separate play call: the lifetime is set here, for unseen beams too, so they also go
// back to the pool by themselves.
GameObject& GameFxController::ShowLaserBeam(Vec2 worldPosition, bool horizontal, float length, float thickness) {
  Effect& e = Take(Pool::Beam);
  const bool glint = e.Seen;
  GameObject& o = *e.Object;
  o.SetPosition(worldPosition);
  o.SetLocalRotation(horizontal ? 0.0f : 90.0f);
  e.Lifetime = BeamFadeSeconds;
  if (auto* beam = o.GetComponent<SpriteRenderer>()) {
    beam->Size = {length, thickness};
    beam->Alpha = glint ? 1.0f : 0.0f;  // over the budget the laser fires unseen
    if (glint) beam->FadeTo(0.0f, BeamFadeSeconds).SetEase(Ease::InQuad);
  }
  if (auto* glints = glint ? o.GetComponent<ParticleBurst>() : nullptr) {
    // The area is given as width and height, so it is swapped for a column: length 6 and thickness
    // 0.3 give 3.6 x 0.15 along a row and 0.15 x 3.6 along a column.
    glints->EmitArea = horizontal ? Vec2{length * 0.6f, thickness * 0.5f} : Vec2{thickness * 0.5f, length * 0.6f};
    glints->Emit(18, Lighter(_colors[static_cast<int>(Pool::Red)], 0.6f), 0.2f, 1.2f, BeamFadeSeconds, thickness * 1.2f,
                 0.0f);
  }
  return o;
}

void GameFxController::Return(GameObject& effect) {
  Effect* e = Find(effect);
  // A second Return of the same effect stops here; otherwise _taken would drop twice and both the
  // budget and the walk in OnUpdate would be off.
  if (!e || !e->Taken) return;
  TweenManager& tweens = GetEngine().Tweens();
  // Fades and scalings still running would go on changing the object after its next Take, so they
  // end before it becomes free.
  tweens.Kill(effect);
  for (GameObject* child : effect.Children()) tweens.Kill(*child);
  e->Taken = false;
  --_taken;
  e->Lifetime = 0.0f;
  if (e->From == Pool::Spark) {
    // Stays active, hidden, so the trail it left fades out where it was.
    if (auto* glow = effect.GetComponent<SpriteRenderer>()) glow->Alpha = 0.0f;
    return;
  }
  effect.SetActive(false);
}

int GameFxController::TakenCount() const { return _taken; }

int GameFxController::CreatedCount() const { return static_cast<int>(_effects.size()); }

void GameFxController::Shake() {
  Camera* camera = GetEngine().ProjectContainer().TryResolve<Camera>();
  if (!camera) return;
  // Reading the position during a shake would store a shifted point as the rest, and the view
  // would stay displaced afterwards.
  if (_shakeLeft <= 0.0f) _shakeRest = camera->Position();  // a running shake keeps its rest point
  _shakeLeft = ShakeSeconds;
}

void GameFxController::OnUpdate(float dt) {
  // The walk ends once it has passed every effect out of its pool (unless one was taken meanwhile).
  int left = _taken;
  // _taken alone cannot reveal a new effect, since one return and one take leave it unchanged;
  // _takes only grows. Once it differs, the walk goes on to the end of the list.
  const std::uint64_t takes = _takes;
  // Goes by index because a Take during the walk may grow the vector, which would invalidate
  // iterators.
  for (std::size_t i = 0; i < _effects.size() && (left > 0 || _takes != takes); ++i) {
    Effect& e = _effects[i];
    if (!e.Taken) continue;
    --left;
    if (!e.Object) continue;
    if (e.From == Pool::Spark) {
      // A short glowing trail behind a flying spark.
      if (auto* trail = e.Seen ? e.Object->GetComponent<ParticleBurst>() : nullptr)
        trail->Emit(1, ColorOf(Pool::Spark), 0.05f, 0.3f, 0.3f, SparkSize * 0.5f, 0.0f);
      continue;
    }
    if (e.Lifetime <= 0.0f) continue;  // held by its caller
    e.Age += dt;
    const auto* burst = e.Object->GetComponent<ParticleBurst>();
    // Reaching the lifetime is not enough: the effect stays out until its last particle has gone,
    // as Return switches the object off.
    if (e.Age >= e.Lifetime && (!burst || burst->LiveCount() == 0)) Return(*e.Object);
  }

  if (_shakeLeft > 0.0f) {
    if (Camera* camera = GetEngine().ProjectContainer().TryResolve<Camera>()) {
      _shakeLeft = std::max(0.0f, _shakeLeft - dt);
      // A fixed wobble rather than random offsets: the view's shake draws nothing from the
      // game's random source, so effects never change how a seeded game plays.
      const float t = ShakeSeconds - _shakeLeft;
      // Fades in a straight line: with 0.125 s of 0.25 s left the strength is 0.03 of the full
      // 0.06.
      const float strength = ShakeStrength * (_shakeLeft / ShakeSeconds);
      const Vec2 offset{std::sin(t * 90.0f) * strength, std::cos(t * 71.0f) * strength};
      // The timer is clamped at zero, so the last step puts the camera exactly on its rest point,
      // without a leftover offset.
      camera->SetPosition(_shakeLeft > 0.0f ? _shakeRest + offset : _shakeRest);
    } else {
      _shakeLeft = 0.0f;
    }
  }
}

// The camera comes from the project's container rather than the scene's, so a shake cut short must
// be undone here. The effect objects belong to the engine; only the records of them are cleared.
void GameFxController::OnDestroyed() {
  if (_shakeLeft > 0.0f)
    if (Camera* camera = GetEngine().ProjectContainer().TryResolve<Camera>()) camera->SetPosition(_shakeRest);
  _shakeLeft = 0.0f;
  _effects.clear();
  _taken = 0;
}

}  // namespace bw
