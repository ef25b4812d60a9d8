/*
 * Gives a brick its break effect, its way out of play and its repeating fade. Fading and parking
 * meet at the collider: the callback that ends a fade switches it on or off, so Park stops the
 * routine and its tweens before it disables anything. Picture and collider pointers are looked up
 * when first needed and then kept.
 */
#include "game/level/BlockBase.h"

#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Tweens.h"
#include "game/level/GameFxController.h"
#include "game/sound/SoundManager.h"

namespace bw {
namespace {

// A brick sizes its effect by (brick x scale * effect x scale) / EffectDivisor.
constexpr float EffectDivisor = 2.2f;

// Fading brick timing, seconds of game time.
constexpr float FadeFirstDelay = 1.5f;
constexpr float FadeOutFirst = 0.4f;
constexpr float FadeHidden = 3.0f;
constexpr float FadeIn = 0.4f;
constexpr float FadeShown = 5.0f;
constexpr float FadeOut = 0.6f;

// Walks the whole tree, so pictures on nested children fade together with the brick's own.
void CollectPictures(const GameObject& object, std::vector<SpriteRenderer*>& out) {
  for (SpriteRenderer* s : object.GetComponents<SpriteRenderer>()) out.push_back(s);
  for (const GameObject* child : object.Children()) CollectPictures(*child, out);
}

// Covers the children as well, because BrickCollider() yields a single collider and one left on a
// child would stay in physics.
void DisableColliders(GameObject& object) {
  for (Collider* collider : object.GetComponents<Collider>()) collider->SetEnabled(false);
  for (GameObject* child : object.Children()) DisableColliders(*child);
}

}  // namespace

void BlockBase::OnCreated() { _spriteRenderer = Object().GetComponentInChildren<SpriteRenderer>(true); }

// IsExploded is set before the early return, so a brick counts as exploded even when there is no
// room for its effect.
void BlockBase::PlayAnimation() {
  IsExploded = true;
  if (!_gameFxController || !_gameFxController->HasRoomForBrickFx()) return;
  GameObject& effect = _gameFxController->GetBrickFx(EffectKind());
  effect.SetPosition(Object().Position());
  // Both axes use the x scales: brick 1.1 and effect 2 give 1.1 * 2 / 2.2 = 1.
  const float s = Object().LocalScale().x * effect.LocalScale().x / EffectDivisor;
  effect.SetLocalScale({s, s});
  _gameFxController->PlayBrickFx(effect);
}

void BlockBase::SetOrderLayer(int orderLayer) {
  if (SpriteRenderer* picture = Picture()) picture->SetSortingOrder(orderLayer);
}

void BlockBase::Park(Vec2 localPosition) {
  _parked = true;
  if (_fading) {
    StopAllRoutines();  // its fade would turn the collider on again
    // The tweens run apart from the routine, and the delayed one among them would still switch the
    // collider.
    StopFadeTweens();
    _fading = false;
  }
  // Done before the move, so the brick arrives at its waiting place already out of physics.
  DisableColliders(Object());
  Object().SetLocalPosition(localPosition);
}

void BlockBase::SetTriggerCollider(bool trigger) {
  if (Collider* collider = BrickCollider()) collider->SetTrigger(trigger);
}

// A failed search is repeated at the next call, so a picture added later is still found.
SpriteRenderer* BlockBase::Picture() const {
  if (!_spriteRenderer) _spriteRenderer = Object().GetComponentInChildren<SpriteRenderer>(true);
  return _spriteRenderer;
}

Collider* BlockBase::BrickCollider() const {
  if (!_collider) _collider = Object().GetComponentInChildren<Collider>(true);
  return _collider;
}

SoundManager* BlockBase::Sound() const { return GetEngine().ProjectContainer().TryResolve<SoundManager>(); }

void BlockBase::SetFader() {
  if (_fading) return;
  _fading = true;
  StartRoutine(FadeRoutine());
}

void BlockBase::StopFadeTweens() {
  for (Tween& t : _fadeTweens) t.Kill();
  _fadeTweens.clear();
}

// Each wait starts together with its fade, so the fade's time is part of the wait. Counted from
// the first fade-out: fade-in starts at 3.0 s, solid at 3.4 s, next fade-out at 8.0 s, collider
// off at 8.6 s.
Routine BlockBase::FadeRoutine() {
  _fadePictures.clear();
  CollectPictures(Object(), _fadePictures);

  // Fades every picture to alpha over seconds; the collider follows when the fade ends.
  auto fade = [this](float alpha, float seconds, bool solidAfter) {
    StopFadeTweens();
    for (SpriteRenderer* picture : _fadePictures) _fadeTweens.push_back(picture->FadeTo(alpha, seconds));
    _fadeTweens.push_back(Tweens::Delay(GetEngine().Tweens(), seconds).SetLink(Object()).OnComplete([this, solidAfter] {
      if (Collider* collider = BrickCollider()) collider->SetEnabled(solidAfter);
    }));
  };

  co_await WaitSeconds{FadeFirstDelay};
  fade(0.0f, FadeOutFirst, false);
  for (;;) {
    // Tested just after a fade-out has started. The running fade-out is stopped first, so
    // it cannot hide the brick again once the level is won.
    if (LevelWon()) {
      StopFadeTweens();
      for (SpriteRenderer* picture : _fadePictures) picture->Alpha = 1.0f;
      if (Collider* collider = BrickCollider()) collider->SetEnabled(true);
      // Lets a later SetFader start a new routine.
      _fading = false;
      co_return;
    }
    co_await WaitSeconds{FadeHidden};
    fade(1.0f, FadeIn, true);
    co_await WaitSeconds{FadeShown};
    fade(0.0f, FadeOut, false);
  }
}

}  // namespace bw
