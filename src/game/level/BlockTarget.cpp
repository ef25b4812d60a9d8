/*
 * Gives the block a short flash clip and replays it, with a sound, at each spawn. The clip snaps
 * the core child to full opacity and 1.9 times its size, then shrinks it to 1 while it fades out.
 * OnStart registers the clip, and PlaySpawnAnimation runs OnStart itself if the animator is not
 * there yet.
 */
#include "game/level/BlockTarget.h"

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/TweenManager.h"
#include "engine/Tweens.h"
#include "game/sound/SoundManager.h"

namespace bw {
namespace {

constexpr const char* CoreName = "Core";  // the bright core that flashes when a spark leaves
constexpr float SpawnSeconds = 0.35f;

}  // namespace

void BlockTarget::OnStart() {
  BlockSimple::OnStart();
  _animation = Object().GetComponent<Animator>();
  if (!_animation) _animation = &Object().AddComponent<Animator>();
  // OnStart may run again after an early call from PlaySpawnAnimation, so a clip already there is
  // kept.
  if (_animation->HasClip(SpawnClip)) return;
  _animation->AddClip(SpawnClip, SpawnSeconds, [](GameObject& o) -> Tween {
    GameObject* core = o.FindChild(CoreName);
    SpriteRenderer* glow = core ? core->GetComponent<SpriteRenderer>() : nullptr;
    // Without a core sprite the clip still lasts its full time.
    if (!glow) return Tweens::Delay(o.GetEngine().Tweens(), SpawnSeconds);
    Color lit = glow->Tint;
    lit.a = 1.0f;
    glow->Tint = lit;
    lit.a = 0.0f;
    core->SetLocalScale(1.9f);
    return o.GetEngine()
        .Tweens()
        .Sequence()
        .Append(Tweens::Scale(*core, 1.0f, SpawnSeconds).SetEase(Ease::OutCubic))
        .Join(glow->TintTo(lit, SpawnSeconds).SetEase(Ease::InQuad));
  });
}

void BlockTarget::PlaySpawnAnimation() {
  ++_spawnCount;
  if (!_animation) OnStart();  // hit before its first frame
  _animation->Play(SpawnClip);
  if (SoundManager* sound = Sound()) sound->PlaySpawnSound();  // the spark goes out
}

}  // namespace bw
