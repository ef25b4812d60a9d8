#pragma once
// Plays a list of animation clips one after another, each time its object is shown: the first
// after StartDelay, each next one DelayBetweenItemAnimation later (game time). Hiding the
// object abandons the clips still waiting.

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Lifetime.h"

namespace bw {

class Animator;

class PlayOnShow final : public Component {
 public:
  struct Item {
    Ref<Animator> Animation;
    std::string Clip;
  };
  std::vector<Item> _animations;
  float _delayBetweenItemAnimation = 0.1f;  // seconds
  float _startDelay = 0.0f;                 // seconds

  // Adds every Animator on the object and below it that has a clip of that name, in
  // hierarchy order.
  void AddFieldAnimations(const std::string& clip);

 protected:
  void OnStart() override;
  void OnEnable() override;

 private:
  Routine Play();
  bool _started = false;
};

}  // namespace bw
