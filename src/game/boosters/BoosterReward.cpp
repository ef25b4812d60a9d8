/*
 * Builds a side panel, slides it in when a rewarded video is ready, and turns a click into a video
 * and then a reward event. OnStart puts the panel off screen and leaves one random picture active;
 * the click handler reads that picture's index, so the active flags are the record of which
 * booster is on offer. OnClickReward stores the choice in _boosterChoosed, which the video's
 * callback reads when it raises OnRewardBooster. Watched or not, the callback ends in Close.
 */
#include "game/boosters/BoosterReward.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Lifetime.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Tweens.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/ads/AdsManager.h"
#include "game/ui/UiKit.h"

namespace bw {

namespace {
// The order matters: OnClickReward casts a picture's index straight to Booster, so each entry must
// sit at its enum value.
constexpr const char* kPictures[] = {"art/boosters/fireball.svg", "art/boosters/paddle.svg", "art/boosters/moves.svg"};
}  // namespace

BoosterReward& BoosterReward::Create(Engine& engine, GameObject& parent) {
  UiRect& panel = UiKit::AddRect(engine, "BoosterReward", parent).SetAnchor({0, 0.5f}).SetPivot({0, 0.5f});
  panel.SetSize({360, 300});
  UiKit::AddPanelArt(engine, panel.Object(), 360);
  auto& button = panel.Object().AddComponent<UiButton>();
  // The panel art takes no taps: a clear face over it does.
  UiRect& face = UiKit::AddRect(engine, "BoosterRewardFace", panel.Object()).Stretch();
  auto& faceImage = UiKit::AddImage(face.Object(), "", true);
  faceImage.Color = {1, 1, 1, 0};
  button.Target = &faceImage;
  button.NormalColor = button.PressedColor = {1, 1, 1, 0};

  auto& reward = panel.Object().AddComponent<BoosterReward>();
  reward._button = &button;
  for (const char* art : kPictures) {
    UiRect& picture =
        UiKit::AddRect(engine, "BoosterRewardPicture", panel.Object()).PlaceFromTopLeft(70, 30, {200, 170});
    UiKit::AddImage(picture.Object(), art, false).PreserveAspect = true;
    reward._boosters.push_back(&picture.Object());
  }
  UiRect& video = UiKit::AddRect(engine, "BoosterRewardVideo", panel.Object()).PlaceFromTopLeft(230, 20, {90, 90});
  UiKit::AddImage(video.Object(), "art/ui/icon_video.svg", false).PreserveAspect = true;
  UiRect& label = UiKit::AddRect(engine, "BoosterRewardText", panel.Object()).PlaceFromTopLeft(40, 200, {280, 70});
  UiKit::AddText(label.Object(), "Free!", 48, UiKit::GreenDark);
  return reward;
}

void BoosterReward::OnStart() {
  // The pivot is on the panel's left side and the panel is 360 wide, so at x = -400 its right side
  // is at -40, outside the parent.
  Object().SetLocalPosition(_startPos);
  for (GameObject* picture : _boosters) picture->SetActive(false);
  if (!_boosters.empty()) _boosters[GetEngine().Rand().Range(0, static_cast<int>(_boosters.size()))]->SetActive(true);
  _boosterChoosed = Booster::Fireball;
  if (_button) {
    _subscriptions += _button->OnClick.Subscribe([this](const UiClick&) {
      const int shown = ShownIndex();
      // With no picture active, ShownIndex gives -1 and the click counts as index 0, the same
      // Fireball that OnStart sets as the default.
      OnClickReward(shown < 0 ? 0 : shown);
    });
  }
}

int BoosterReward::ShownIndex() const {
  for (std::size_t i = 0; i < _boosters.size(); ++i)
    if (_boosters[i]->ActiveSelf()) return static_cast<int>(i);
  return -1;
}

void BoosterReward::Open() {
  AdsManager* ads = AdsManager::Instance();
  if (!ads || !ads->IsAdReady()) return;
  SlideTo(OpenX);
}

void BoosterReward::OnClickReward(int indexBooster) {
  if (indexBooster < 0 || indexBooster > static_cast<int>(Booster::Moves)) {
    Log::Error("Booster reward {} does not exist", indexBooster);
    return;
  }
  _boosterChoosed = static_cast<Booster>(indexBooster);
  AdsManager* ads = AdsManager::Instance();
  if (!ads) return;
  // The panel can be destroyed while the video plays; the callback then finds an empty Ref and
  // does nothing.
  Ref<BoosterReward> self(this);
  ads->ShowRewardedVideo(
      [self](bool watched) {
        BoosterReward* panel = self.Get();
        if (!panel) return;
        if (watched) panel->OnRewardBooster.OnNext(panel->_boosterChoosed);
        panel->Close();
      },
      PlacementsRewardedVideo::DEFAULT);
}

void BoosterReward::Close() { SlideTo(_startPos.x); }

void BoosterReward::SlideTo(float x) {
  // Only x is animated; y is kept from the current position.
  const Vec2 from = Object().LocalPosition();
  Tweens::LocalMove(Object(), {x, from.y}, SlideSeconds).SetEase(Ease::OutQuad);
}

}  // namespace bw
