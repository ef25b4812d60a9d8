#pragma once
// Named animation clips on an object. A clip is a function that builds a tween or a sequence
// on the object (the engine's tweens); its length is what callers wait for, e.g. a popup
// deactivates itself ClipLength("Close") seconds after playing it. Playing a clip kills the
// one running. Boolean flags can start clips when they change.
//
//   auto& anim = popup.AddComponent<Animator>();
//   anim.AddClip("Open", 0.5f, [&](GameObject& o) {
//     return o.GetEngine().Tweens().Sequence()
//         .Append(Tweens::Scale(o, 1.0f, 0.5f).From(Vec2{0.6f, 0.6f}).SetEase(Ease::OutBack))
//         .Join(panel.FadeTo(1.0f, 0.3f));
//   });
//   anim.OnFlag("Shown", "Open", "Close");
//   anim.SetBool("Shown", true);  // plays "Open"

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Tween.h"

namespace bw {

class GameObject;

class Animator final : public Component {
 public:
  // Builds the clip's tween on the object; Animator links it to the object.
  using ClipBuilder = std::function<Tween(GameObject& object)>;
  using CompleteHandler = std::function<void(const std::string& clip)>;

  // lengthSeconds: how long the clip plays (game time). A second clip of the same name
  // replaces the first.
  void AddClip(std::string name, float lengthSeconds, ClipBuilder builder);
  bool HasClip(std::string_view name) const;
  // Kills the running clip (without its completion) and starts this one. An unknown name is
  // logged and changes nothing; the handle is then empty.
  Tween Play(std::string_view name);
  void Stop();  // kills the running clip; CurrentClip() stays
  // The clip played last ("" before any); IsPlaying() tells whether it still runs.
  const std::string& CurrentClip() const { return _current; }
  bool IsPlaying() const { return _running.IsActive() && !_running.IsComplete(); }
  // Seconds; -1 (and a log line) for an unknown clip.
  float ClipLength(std::string_view name) const;

  // Flags: false until set. A change of a flag with OnFlag plays its clip.
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  // When flag turns true, plays clipWhenTrue; when it turns false, clipWhenFalse ("" = none).
  void OnFlag(std::string flag, std::string clipWhenTrue, std::string clipWhenFalse = {});

  // Called when a clip plays to its end (not when it is killed by another Play or Stop).
  void SetOnComplete(CompleteHandler handler) { _onComplete = std::move(handler); }

 protected:
  void OnDestroyed() override;

 private:
  struct Clip {
    float Length = 0.0f;
    ClipBuilder Build;
  };
  struct FlagClips {
    std::string WhenTrue, WhenFalse;
  };

  std::map<std::string, Clip, std::less<>> _clips;
  std::map<std::string, bool, std::less<>> _flags;
  std::map<std::string, FlagClips, std::less<>> _flagClips;
  std::string _current;
  Tween _running;
  std::uint64_t _playCount = 0;  // tells a finished clip from one killed by a newer Play
  CompleteHandler _onComplete;
};

}  // namespace bw
