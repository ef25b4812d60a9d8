#pragma once
// A brick that closes into an unbreakable block at one move and opens again at the next:
// it flips at every change of the moves counter (LevelsManager::LimitLevel). The counter
// reports its value when subscribed to, and the switcher flips once more itself, so on its
// first frame it closes and opens again: it starts open. When the win sequence starts
// (PreWin) it opens for good. A steel shutter over the brick shows when it is closed.

#include <string>

#include "engine/Subscription.h"
#include "game/level/BlockSimple.h"

namespace bw {

class Animator;
class GameObject;

class BrickBlockSwitcher final : public BlockSimple {
 public:
  static constexpr const char* ShutterName = "Shutter";  // child object drawn when closed

  using Dependencies = Deps<GameFxController>;
  BrickBlockSwitcher() = default;
  explicit BrickBlockSwitcher(GameFxController& gameFxController) : BlockSimple(gameFxController) {}

  bool BlockerOn() const { return _blockerOn; }           // closed right now (kind Block)
  BrickType OpenBrickType() const { return _brickType; }  // the kind it opens as
  void Flip();

 protected:
  void OnStart() override;

 private:
  void Open();
  void PlayClip(const std::string& name);

  Animator* _brickAnimation = nullptr;                // on the switcher's object; null until its first frame
  std::string _switchAnimationInName = "SwitchIn";    // closing clip
  std::string _switchAnimationOutName = "SwitchOut";  // opening clip
  bool _blockerOn = false;
  BrickType _brickType = BrickType::Other;
  Subscription _movesSubscription;
  Subscription _stateSubscription;
};

}  // namespace bw
