/*
 * Gathers named clips from a hierarchy and plays them in a staggered routine at each showing.
 * AddFieldAnimations fills the list, and OnStart and OnEnable each start Play, which works on its
 * own copy.
 */
#include "game/ui/PlayOnShow.h"

#include "engine/Animator.h"
#include "engine/GameObject.h"

namespace bw {

namespace {
void Collect(GameObject& o, const std::string& clip, std::vector<PlayOnShow::Item>& out) {
  for (Animator* a : o.GetComponents<Animator>())
    if (a->HasClip(clip)) out.push_back({Ref<Animator>(a), clip});
  for (GameObject* child : o.Children()) Collect(*child, clip, out);
}
}  // namespace

void PlayOnShow::AddFieldAnimations(const std::string& clip) { Collect(Object(), clip, _animations); }

void PlayOnShow::OnStart() {
  _started = true;
  StartRoutine(Play());
}

void PlayOnShow::OnEnable() {
  if (_started) StartRoutine(Play());  // the first showing is the first frame's
}

Routine PlayOnShow::Play() {
  float waited = 0.0f;
  float delay = _startDelay;
  const std::vector<Item> items = _animations;  // a routine keeps no reference into the list
  for (const Item& item : items) {
    // Waits only for the time still missing: starts at 0.2 s and 0.45 s mean waits of 0.2 and
    // 0.25.
    if (delay > waited) co_await WaitSeconds{delay - waited};
    waited = delay;
    // An animator that is gone is skipped, but its gap still counts, so later clips keep their
    // times.
    if (Animator* a = item.Animation.Get()) a->Play(item.Clip);
    delay += _delayBetweenItemAnimation;
  }
}

}  // namespace bw
