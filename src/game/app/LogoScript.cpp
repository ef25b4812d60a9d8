#include "game/app/LogoScript.h"

#include "engine/GameObject.h"
#include "engine/Timer.h"
#include "game/ads/AdsManager.h"

namespace bw {

void LogoScript::OnCreated() {
  // The advert facade is made once per run, after the first start screen: its presence
  // means the logo has already been seen.
  Object().SetActive(AdsManager::Instance() == nullptr);
}

void LogoScript::OnStart() {
  GameObject* logo = &Object();
  Timer::Schedule(*this, Time, [logo] { logo->SetActive(false); });
}

}  // namespace bw
