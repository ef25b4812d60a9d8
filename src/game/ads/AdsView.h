#pragma once
// The house adverts on screen, drawn from what the ad network reports (IAdNetwork::Screen):
//  - the banner strip along the bottom edge ("AdBanner");
//  - the full-screen advert ("AdFullScreen"): the advert card over a dark veil that blocks
//    the game. An interstitial shows a countdown ("AdCountdown") until its close button
//    ("AdClose") appears; a rewarded video shows "Reward in N" ("AdRewardText") and a progress
//    bar, and its close button appears early (closing then ends it unpaid).
// On its own canvas above the popups (100) and below the scene fader (1000), kept across
// scenes. Made by the advert facade; one per run.

#include "engine/Component.h"
#include "engine/Subscription.h"

namespace bw {

class Engine;
class GameObject;
class IAdNetwork;
class UiButton;
class UiImage;
class UiText;

class AdsView final : public Component {
 public:
  static constexpr int CanvasSortingOrder = 500;

  static AdsView& Create(Engine& engine, IAdNetwork& network);
  explicit AdsView(IAdNetwork& network) : _network(network) {}

 protected:
  void OnStart() override;
  void OnUpdate(float dt) override;

 private:
  void Build();
  void Refresh();
  void TryClose();

  IAdNetwork& _network;
  GameObject* _banner = nullptr;
  UiButton* _bannerButton = nullptr;
  GameObject* _fullScreen = nullptr;
  GameObject* _card = nullptr;
  UiButton* _cta = nullptr;
  UiButton* _close = nullptr;
  GameObject* _countdown = nullptr;
  UiText* _countdownText = nullptr;
  GameObject* _reward = nullptr;
  UiText* _rewardText = nullptr;
  GameObject* _progress = nullptr;
  UiImage* _progressFill = nullptr;
  SubscriptionBag _subscriptions;
};

}  // namespace bw
