#include "game/hud/StarBarScale.h"

#include <algorithm>

namespace bw {

StarBarScale::StarBarScale(int target1, int target2, int target3) {
  _targets[0] = std::max(0, target1);
  _targets[1] = std::max(_targets[0], target2);
  _targets[2] = std::max(_targets[1], target3);
  if (_targets[2] <= 0) return;  // no scale to follow: the stars keep their even places
  const float top = static_cast<float>(_targets[2]);
  for (int i = 0; i < 3; ++i) _stars[i] = std::clamp(static_cast<float>(_targets[i]) / top, MinFirst, 1.0f);
  _stars[2] = 1.0f;
  // Close stars make room leftwards from the end; the first never leaves the bar's start.
  _stars[1] = std::min(_stars[1], _stars[2] - MinGap);
  _stars[0] = std::min(_stars[0], _stars[1] - MinGap);
  if (_stars[0] < MinFirst) {
    _stars[0] = MinFirst;
    _stars[1] = std::max(_stars[1], _stars[0] + MinGap);
  }
}

float StarBarScale::StarAt(int star) const { return _stars[std::clamp(star, 1, 3) - 1]; }

float StarBarScale::At(int score) const {
  if (score <= 0) return 0.0f;
  if (_targets[2] <= 0) return 1.0f;
  if (score >= _targets[2]) return 1.0f;
  int from = 0;
  float fromAt = 0.0f;
  for (int i = 0; i < 3; ++i) {
    if (score < _targets[i]) {
      const float t = static_cast<float>(score - from) / static_cast<float>(_targets[i] - from);
      return fromAt + t * (_stars[i] - fromAt);
    }
    from = _targets[i];
    fromAt = _stars[i];
  }
  return 1.0f;
}

}  // namespace bw
