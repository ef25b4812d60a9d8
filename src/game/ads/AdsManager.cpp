#include "game/ads/AdsManager.h"

namespace bw {

// No advert network yet: there is no facade, so every caller skips its adverts.
AdsManager* AdsManager::Instance() { return nullptr; }

void AdsManager::ShowBanner() {}
void AdsManager::HideBanner() {}
void AdsManager::ShowInterstitial() {}
bool AdsManager::IsAdReady() const { return false; }
void AdsManager::ShowRewardedVideo(std::function<void(bool)> callbAction, const std::string&) {
  if (callbAction) callbAction(false);
}

}  // namespace bw
