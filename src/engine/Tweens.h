#pragma once
// Ready-made tweens. The ones on an object use its engine's TweenManager and are linked to
// the object (killed once it is destroyed); the generic ones take the manager.
//
//   Tweens::Scale(brick, 0.0f, 0.25f).SetEase(Ease::InBack);
//   Tweens::Number(engine.Tweens(), 0, 1500, 1.0f, [&](int v) { scoreLabel.SetValue(v); });

#include <functional>
#include <type_traits>

#include "engine/Math.h"
#include "engine/Tween.h"
#include "engine/TweenManager.h"

namespace bw {

class GameObject;
class UiGroup;

namespace Tweens {

// World units; seconds.
Tween Move(GameObject& object, Vec2 worldTo, float durationSeconds);
Tween MoveX(GameObject& object, float worldX, float durationSeconds);
Tween MoveY(GameObject& object, float worldY, float durationSeconds);
Tween LocalMove(GameObject& object, Vec2 localTo, float durationSeconds);
Tween Scale(GameObject& object, Vec2 localScaleTo, float durationSeconds);
Tween Scale(GameObject& object, float localScaleTo, float durationSeconds);
// Degrees, counter-clockwise; 0 -> 360 turns once (no wrapping).
Tween Rotate(GameObject& object, float worldDegrees, float durationSeconds);
Tween LocalRotate(GameObject& object, float localDegrees, float durationSeconds);

// A UI group's Alpha (the fade of a whole panel), linked to the group's object.
Tween Fade(UiGroup& group, float endAlpha, float durationSeconds);

// Any float, int, Vec2 or Color (T from end). Link it when the functions touch an object.
template <TweenValue T>
Tween To(TweenManager& tweens, std::type_identity_t<std::function<T()>> getter,
         std::type_identity_t<std::function<void(T)>> setter, T end, float durationSeconds) {
  return tweens.To<T>(std::move(getter), std::move(setter), end, durationSeconds);
}
// An alpha (0..1) and a fill amount (0..1) are plain float tweens.
Tween Fade(TweenManager& tweens, std::function<float()> getter, std::function<void(float)> setter, float endAlpha,
           float durationSeconds);
Tween Fill(TweenManager& tweens, std::function<float()> getter, std::function<void(float)> setter, float endAmount,
           float durationSeconds);
// Counts from -> to, giving each value to onValue (int rounds: score counters).
template <TweenValue T>
requires std::same_as<T, float> || std::same_as<T, int> Tween Number(
    TweenManager& tweens, T from, T to, float durationSeconds, std::type_identity_t<std::function<void(T)>> onValue) {
  return tweens.To<T>([from] { return from; }, std::move(onValue), to, durationSeconds);
}
// Does nothing for a while: a "wait, then" step, or a timer you can kill and wait for.
Tween Delay(TweenManager& tweens, float durationSeconds);

}  // namespace Tweens
}  // namespace bw
