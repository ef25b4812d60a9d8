/*
 * Fires a laser shot: sound, beam and glow start together, and IsBusy turns further hits away
 * until the delayed callback clears it and drops the beam reference.
 */
#include "game/level/BlockLaser.h"

#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Tweens.h"
#include "game/level/GameFxController.h"
#include "game/level/HandleBallCollider.h"
#include "game/sound/SoundManager.h"

namespace bw {
namespace {

constexpr const char* GlowName = "Glow";  // the emitter's glow, flashed at every shot
constexpr float BeamThickness = 0.6f;     // of the cell's height (width for a vertical beam)

}  // namespace

void BlockLaser::OnStart() {
  if (GameObject* beam = _fx.Get()) beam->SetActive(false);
  _fx = nullptr;
}

void BlockLaser::PlayAnimationOnHit() {
  if (IsBusy) return;
  if (SoundManager* sound = Sound()) sound->PlayLaserSound();
  IsBusy = true;
  GameObject& o = Object();
  if (_gameFxController) {
    const Vec2 cell = o.LossyScale();
    const bool horizontal = IsHorizontal();
    const float length = horizontal ? HandleBallCollider::HorizontalBeamLength : HandleBallCollider::VerticalBeamLength;
    // Measured across the beam: a horizontal shot from a cell 0.5 high is 0.5 * 0.6 = 0.3 thick.
    const float thickness = (horizontal ? cell.y : cell.x) * BeamThickness;
    _fx = &_gameFxController->ShowLaserBeam(o.Position(), horizontal, length, thickness);
  }
  if (GameObject* glow = o.FindChild(GlowName)) {
    if (auto* sprite = glow->GetComponent<SpriteRenderer>()) {
      // Each shot starts again from full alpha, whatever the last fade left, and keeps the glow's
      // colour.
      Color lit = sprite->Tint;
      lit.a = 1.0f;
      sprite->Tint = lit;
      lit.a = 0.0f;
      sprite->TintTo(lit, BusySeconds).SetEase(Ease::InQuad);
    }
  }
  // Runs without an effects controller too, so the pause between shots does not depend on a beam.
  Invoke("LaserReady", BusySeconds, [this] {
    IsBusy = false;
    _fx = nullptr;
  });
}

}  // namespace bw
