/*
 * OnStart picks a random first picture, adds the switching clip if it is absent and starts an
 * endless routine. Cycle waits and then plays the clip, whose middle callback changes the picture,
 * or calls SwitchBooster directly when there is no animator. The fields must be set before
 * OnStart, which does nothing without pictures or an icon.
 */
#include "game/boosters/RandomBoosterSwitchView.h"

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/TweenManager.h"
#include "engine/TweenSequence.h"
#include "engine/Tweens.h"
#include "engine/ui/UiImage.h"

namespace bw {

void RandomBoosterSwitchView::OnStart() {
  if (_boostersIcons.empty() || !_boosterIcon) return;
  _currentIndexIcon = GetEngine().Rand().Range(0, static_cast<int>(_boostersIcons.size()));
  if (_animation && !_animation->HasClip(SwitchClip)) {
    _animation->AddClip(SwitchClip, SwitchSeconds, [this](GameObject& o) -> Tween {
      return o.GetEngine()
          .Tweens()
          .Sequence()
          .Append(Tweens::Scale(o, 0.2f, SwitchSeconds * 0.5f).SetEase(Ease::InBack))
          .AppendCallback([this] { SwitchBooster(); })
          .Append(Tweens::Scale(o, 1.0f, SwitchSeconds * 0.5f).SetEase(Ease::OutBack));
    });
  }
  StartRoutine(Cycle());
}

Routine RandomBoosterSwitchView::Cycle() {
  Show(_currentIndexIcon);
  while (true) {
    // The clip is not awaited, so the next wait begins as soon as it starts.
    co_await WaitSeconds{_switchDelay};
    if (_animation)
      _animation->Play(SwitchClip);
    else
      SwitchBooster();
  }
}

void RandomBoosterSwitchView::SwitchBooster() {
  const int count = static_cast<int>(_boostersIcons.size());
  if (count == 0) return;
  Random& random = GetEngine().Rand();
  int next = random.Range(0, count);
  // One picture skips the loop, which could never find another; the cap bounds an unlucky run of
  // repeats.
  for (int i = 0; i < MaxRedraws && count > 1 && next == _currentIndexIcon; ++i) next = random.Range(0, count);
  _currentIndexIcon = next;
  Show(next);
}

void RandomBoosterSwitchView::Show(int index) {
  if (_boosterIcon && index >= 0 && index < static_cast<int>(_boostersIcons.size()))
    _boosterIcon->Image = _boostersIcons[static_cast<std::size_t>(index)];
}

}  // namespace bw
