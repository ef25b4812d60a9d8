#pragma once
// Easing curves for tweens: the classic families (sine, power, expo, circ, back, elastic,
// bounce) in In, Out and InOut forms. Each maps t in [0, 1] to a progress value with the
// ends exact (0 -> 0, 1 -> 1); Back and Elastic overshoot in between.

#include <optional>
#include <string_view>

namespace bw {

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

// t01 is clamped to [0, 1].
float Evaluate(Ease ease, float t01);

// Designers name eases in data ("OutBack", "inoutsine"); case does not matter.
// Empty for an unknown name: the caller logs it and picks a fallback.
std::optional<Ease> EaseFromName(std::string_view name);
std::string_view EaseName(Ease ease);

}  // namespace bw
