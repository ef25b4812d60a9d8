/*
 * Keeps named tween builders and holds on to one running tween, reporting when it ends by itself.
 * Play finds the clip, stops the old tween, builds the new one and links it to the object; SetBool
 * gets there through the clip names given to OnFlag. _playCount moves on at each start and stop,
 * which lets an end listener recognise that its clip is outdated.
 */
#include "engine/Animator.h"

#include <cmath>
#include <memory>

#include "engine/GameObject.h"
#include "engine/Log.h"

namespace bw {

void Animator::AddClip(std::string name, float lengthSeconds, ClipBuilder builder) {
  if (!builder) {
    Log::Error("Animator on '{}': clip '{}' has no builder; not added", Object().Name, name);
    return;
  }
  _clips[std::move(name)] = Clip{std::max(0.0f, lengthSeconds), std::move(builder)};
}

bool Animator::HasClip(std::string_view name) const { return _clips.find(name) != _clips.end(); }

float Animator::ClipLength(std::string_view name) const {
  auto it = _clips.find(name);
  if (it == _clips.end()) {
    Log::Warning("Animator on '{}': no clip '{}'", Object().Name, name);
    return -1.0f;
  }
  return it->second.Length;
}

Tween Animator::Play(std::string_view name) {
  auto it = _clips.find(name);
  if (it == _clips.end()) {
    Log::Warning("Animator on '{}': no clip '{}' to play", Object().Name, name);
    return {};
  }
  // Stopping only after the lookup is what leaves the running clip alone when the name is unknown.
  Stop();
  const std::uint64_t id = ++_playCount;
  _current = it->first;
  Tween tween = it->second.Build(Object());
  tween.SetLink(Object());
  _running = tween;
  if (const auto& core = tween.Core(); core && core->Alive()) {
    // A mismatch is only logged: declared 0.5 s and built 0.6 s warns, but ClipLength still
    // answers 0.5, so a caller waiting that long would act before the end.
    const float built = core->TotalLength();
    if (std::fabs(built - it->second.Length) > 0.05f)
      Log::Warning("Animator on '{}': clip '{}' is {:.2f} s long but its tween runs {:.2f} s", Object().Name, it->first,
                   it->second.Length, built);
    // The token turns this call into a no-op once the animator is gone.
    std::weak_ptr<char> alive = Token().Weak();
    core->AddEndListener([this, alive, id] {
      // The token is tested first because the other tests read members of the animator.
      if (alive.expired() || id != _playCount || !_running.IsComplete()) return;
      if (_onComplete) _onComplete(_current);
    });
  }
  return tween;
}

void Animator::Stop() {
  // Counting before the kill makes the old listener's id stale by the time the kill could trigger
  // it.
  ++_playCount;
  _running.Kill(false);
  _running = Tween();
}

void Animator::SetBool(std::string_view name, bool value) {
  auto it = _flags.find(name);
  // A flag never set counts as false, so a first SetBool(false) stores the value and plays
  // nothing.
  const bool old = it != _flags.end() && it->second;
  if (it == _flags.end())
    _flags.emplace(std::string(name), value);
  else
    it->second = value;
  if (old == value) return;
  auto clips = _flagClips.find(name);
  if (clips == _flagClips.end()) return;
  const std::string& clip = value ? clips->second.WhenTrue : clips->second.WhenFalse;
  if (!clip.empty()) Play(clip);
}

bool Animator::GetBool(std::string_view name) const {
  auto it = _flags.find(name);
  return it != _flags.end() && it->second;
}

// Only later changes play a clip; registering one for a flag that is already true does not start
// it.
void Animator::OnFlag(std::string flag, std::string clipWhenTrue, std::string clipWhenFalse) {
  _flagClips[std::move(flag)] = FlagClips{std::move(clipWhenTrue), std::move(clipWhenFalse)};
}

void Animator::OnDestroyed() {
  // A clip built on other objects (a linked child) would otherwise outlive its animator.
  _running.Kill(false);
  _running = Tween();
}

}  // namespace bw
