#pragma once
// A side panel that slides in from the left edge offering a booster for watching a rewarded
// video. It shows one of its booster pictures at random; OnRewardBooster is raised when the
// video paid out. Nothing listens to it yet: the panel only shows and plays the video.

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Observable.h"
#include "engine/Subscription.h"
#include "game/level/GameEnums.h"

namespace bw {

class Engine;
class GameObject;
class UiButton;

class BoosterReward final : public Component {
 public:
  static constexpr float SlideSeconds = 0.4f;
  static constexpr float OpenX = -20.0f;  // reference units from the left edge

  // Builds "BoosterReward" at the left edge of `parent` (a UI rect), off screen until Open().
  static BoosterReward& Create(Engine& engine, GameObject& parent);

  Subject<Booster> OnRewardBooster;
  Booster _boosterChoosed = Booster::Fireball;
  Vec2 _startPos{-400.0f, 0.0f};
  std::vector<GameObject*> _boosters;  // the pictures, in Booster order
  UiButton* _button = nullptr;

  void Open();  // only while a rewarded video is ready
  void OnClickReward(int indexBooster);
  void Close();
  int ShownIndex() const;  // the picture on show, -1 before the first frame

 protected:
  void OnStart() override;
  void OnDestroyed() override { _subscriptions.Clear(); }

 private:
  void SlideTo(float x);
  SubscriptionBag _subscriptions;
};

}  // namespace bw
