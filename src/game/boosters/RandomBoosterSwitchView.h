#pragma once
// The icon on the "random booster for a video" button: it keeps flipping between booster
// pictures to show that the prize is a surprise. Every _switchDelay seconds the switching
// clip plays; half-way through it calls SwitchBooster, which shows a different picture.
//
//   auto& view = icon.AddComponent<RandomBoosterSwitchView>();
//   view._boosterIcon = &image;
//   view._boostersIcons = {"art/boosters/fireball.svg", "art/boosters/bomb.svg"};
//   view._animation = &icon.AddComponent<Animator>();   // gets its "Switch" clip in OnStart

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Routine.h"

namespace bw {

class Animator;
class UiImage;

class RandomBoosterSwitchView final : public Component {
 public:
  static constexpr const char* SwitchClip = "Switch";
  static constexpr float SwitchSeconds = 0.3f;  // the clip: shrink, change, grow back
  static constexpr int MaxRedraws = 500;

  UiImage* _boosterIcon = nullptr;          // not owned; set before the first frame
  std::vector<std::string> _boostersIcons;  // picture paths under data/
  float _switchDelay = 1.0f;                // seconds of game time between two switches
  Animator* _animation = nullptr;           // may be null: the picture then changes at once
  int _currentIndexIcon = 0;

  // Shows a picture other than the current one (the same one when there is only one).
  void SwitchBooster();

 protected:
  void OnStart() override;

 private:
  Routine Cycle();
  void Show(int index);
};

}  // namespace bw
