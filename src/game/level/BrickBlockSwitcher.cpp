/*
 * Toggles a brick between its own kind and the unbreakable Block kind, with a shutter animation
 * for each direction. OnStart registers the two clips and then subscribes to the moves counter,
 * whose reports call Flip. Flip puts the current kind aside in _brickType when closing and takes
 * it back when opening. Open is the one-way version used when the win sequence starts.
 */
#include "game/level/BrickBlockSwitcher.h"

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SpriteRenderer.h"
#include "engine/TweenManager.h"
#include "engine/Tweens.h"

namespace bw {
namespace {

constexpr float SwitchSeconds = 0.22f;

// The shutter's opacity is its tint's alpha, so a fading switcher (which animates Alpha)
// never shows the shutter while the switcher is open.
Tween ShutterTo(GameObject& switcher, bool closed) {
  GameObject* shutter = switcher.FindChild(BrickBlockSwitcher::ShutterName);
  SpriteRenderer* sprite = shutter ? shutter->GetComponent<SpriteRenderer>() : nullptr;
  TweenManager& tweens = switcher.GetEngine().Tweens();
  // With no shutter sprite the clip is a plain wait of the same length.
  if (!sprite) return Tweens::Delay(tweens, SwitchSeconds);
  Color tint = sprite->Tint;
  tint.a = closed ? 1.0f : 0.0f;
  TweenSequence s = tweens.Sequence();
  // Closing fades the shutter in while it shrinks from 1.3 to 1; opening fades it out while it
  // grows to 1.15.
  s.Append(sprite->TintTo(tint, SwitchSeconds).SetEase(closed ? Ease::OutQuad : Ease::InQuad));
  if (closed)
    s.Join(Tweens::Scale(*shutter, 1.0f, SwitchSeconds).From(Vec2{1.3f, 1.3f}).SetEase(Ease::OutBack));
  else
    s.Join(Tweens::Scale(*shutter, 1.15f, SwitchSeconds).SetEase(Ease::InQuad));
  return s;
}

}  // namespace

void BrickBlockSwitcher::OnStart() {
  BlockSimple::OnStart();
  // Saved before any flip, so OpenBrickType is right even when there is no level to follow and the
  // method returns early.
  _brickType = _currentBrickType;
  _brickAnimation = Object().GetComponent<Animator>();
  if (!_brickAnimation) _brickAnimation = &Object().AddComponent<Animator>();
  if (!_brickAnimation->HasClip(_switchAnimationInName))
    _brickAnimation->AddClip(_switchAnimationInName, SwitchSeconds, [](GameObject& o) { return ShutterTo(o, true); });
  if (!_brickAnimation->HasClip(_switchAnimationOutName))
    _brickAnimation->AddClip(_switchAnimationOutName, SwitchSeconds, [](GameObject& o) { return ShutterTo(o, false); });

  if (!_levelMoves) {
    Log::Warning("Block switcher {} has no level to follow; it stays open", BlockId);
    return;
  }
  _movesSubscription = _levelMoves->Subscribe([this](const int&) { Flip(); });
  if (_levelState) {
    _stateSubscription = _levelState->Subscribe([this](const GameState& state) {
      if (state == GameState::PreWin) Open();
    });
  }
  // The subscription's first report has just closed the brick; this second flip restores the kind
  // and leaves _blockerOn false. Without it the brick would start closed and run one move out of
  // step.
  Flip();
}

void BrickBlockSwitcher::Flip() {
  _blockerOn = !_blockerOn;
  if (_blockerOn) {
    PlayClip(_switchAnimationInName);
    // Save first, overwrite second: in the other order the brick would remember Block and never
    // open again.
    _brickType = _currentBrickType;
    _currentBrickType = BrickType::Block;
  } else {
    PlayClip(_switchAnimationOutName);
    _currentBrickType = _brickType;
  }
}

void BrickBlockSwitcher::Open() {
  if (_currentBrickType != BrickType::Block) return;  // open already: keep its kind as worn now
  PlayClip(_switchAnimationOutName);
  _currentBrickType = _brickType;
}

void BrickBlockSwitcher::PlayClip(const std::string& name) {
  // Flip is public and may come before OnStart, when there is no animator; the kind then changes
  // without a clip.
  if (_brickAnimation) _brickAnimation->Play(name);
}

}  // namespace bw
