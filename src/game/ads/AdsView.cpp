/*
 * Builds the advert objects once and then, on every update, makes them match the AdScreen snapshot
 * read from the network. The view keeps no advert state of its own: taps and the back key only
 * call the network, and the next Refresh draws whatever came of it. Build must run before Refresh,
 * which uses the pointers it fills in.
 */
#include "game/ads/AdsView.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/ui/UiBackHandler.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/sound/SoundManager.h"
#include "game/ui/UiKit.h"
#include "platform/ads/IAdNetwork.h"

namespace bw {

namespace {
constexpr Vec2 CardSize{900, 1300};    // the card art's own size
constexpr float RoomAroundCard = 380;  // the countdown and close button sit above the card
constexpr Color Veil{0x0b / 255.0f, 0x0a / 255.0f, 0x24 / 255.0f, 0.93f};

// Rounds up, so a started second still counts: 5 in total with 4.2 elapsed gives 1. Past the end
// it stays at 0 instead of going negative.
int SecondsLeft(float total, float elapsed) { return std::max(0, static_cast<int>(std::ceil(total - elapsed))); }

void PlayClick(Engine& engine) {
  if (SoundManager* sound = SoundManager::Of(engine)) sound->PlayClick();
}
}  // namespace

// The tree is built here and not in OnStart, so the pointers are valid before any update. The
// Refresh that follows hides the banner and the full-screen advert when nothing is showing, before
// the caller gets the view back.
AdsView& AdsView::Create(Engine& engine, IAdNetwork& network) {
  GameObject& canvas = engine.CreateObject("AdsCanvas");
  canvas.DontDestroyOnLoad();
  canvas.AddComponent<UiCanvas>().SortingOrder = CanvasSortingOrder;
  auto& view = canvas.AddComponent<AdsView>(network);
  view.Build();
  view.Refresh();
  return view;
}

void AdsView::Build() {
  Engine& engine = GetEngine();
  GameObject& root = Object();

  // The banner: a house advert for the game in the standard strip along the bottom edge.
  UiRect& banner = UiKit::AddRect(engine, "AdBanner", root).SetAnchor({0.5f, 0}).SetPivot({0.5f, 0});
  banner.SetSize({1080, 150}).SetPosition({0, 0});
  _banner = &banner.Object();
  UiKit::AddImage(*_banner, "art/ads/ad_banner.svg", true);
  _bannerButton = &_banner->AddComponent<UiButton>();
  _bannerButton->PressedScale = 1.0f;  // a strip does not shrink under the finger
  UiRect& icon = UiKit::AddRect(engine, "AdBannerIcon", *_banner).PlaceFromTopLeft(34, 18, {112, 112});
  UiKit::AddImage(UiKit::AddRect(engine, "AdBannerBrick", icon.Object()).PlaceFromTopLeft(0, 62, {112, 50}).Object(),
                  "art/bricks/brick_red.svg", false);
  UiKit::AddImage(UiKit::AddRect(engine, "AdBannerBall", icon.Object()).PlaceFromTopLeft(30, 4, {54, 54}).Object(),
                  "art/level/ball_0.svg", false)
      .PreserveAspect = true;
  UiRect& title = UiKit::AddRect(engine, "AdBannerTitle", *_banner).PlaceFromTopLeft(172, 20, {560, 62});
  UiKit::AddText(title.Object(), "Brickwork", 50, UiKit::TextDark, TextAlign::Left);
  UiRect& line = UiKit::AddRect(engine, "AdBannerLine", *_banner).PlaceFromTopLeft(172, 80, {560, 46});
  UiText& lineText =
      UiKit::AddText(line.Object(), "Break every brick. Free to play!", 34, UiKit::GreyDark, TextAlign::Left);
  lineText.Bold = false;
  UiButton& play = UiKit::AddButton(engine, "AdBannerPlay", *_banner, "green", "PLAY", 760, 30, 236);
  // The whole strip is the button: the PLAY face is drawn, taps go to the strip.
  if (UiImage* playImage = play.TargetImage()) playImage->RaycastTarget = false;

  // The full-screen advert.
  UiRect& full = UiKit::AddRect(engine, "AdFullScreen", root).Stretch();
  _fullScreen = &full.Object();
  // Back goes through TryClose and so has to wait just as long as the close button does.
  _fullScreen->AddComponent<UiBackHandler>([this] { TryClose(); });  // never lets the key reach the game
  UiRect& veil = UiKit::AddRect(engine, "AdVeil", *_fullScreen).Stretch();
  UiImage& veilImage = veil.Object().AddComponent<UiImage>();
  veilImage.Color = Veil;
  veilImage.RaycastTarget = true;  // the game under the advert takes no taps

  // The mark, countdown, close button, reward pill and progress bar are all children of the card,
  // so the single scale set in Refresh shrinks them together and keeps their spacing.
  UiRect& card = UiKit::AddRect(engine, "AdCard", *_fullScreen).SetSize(CardSize);
  card.SetPosition({0, -40});
  _card = &card.Object();
  UiKit::AddImage(*_card, "art/ads/ad_card.svg", true);
  UiRect& headline = UiKit::AddRect(engine, "AdHeadline", *_card).PlaceFromTopLeft(40, 735, {820, 130});
  UiKit::AddOutlinedText(headline.Object(), "BRICKWORK", 116);
  UiRect& tagline = UiKit::AddRect(engine, "AdTagline", *_card).PlaceFromTopLeft(40, 858, {820, 60});
  UiKit::AddOutlinedText(tagline.Object(), "Bounce the ball. Break the bricks!", 42);
  _cta = &UiKit::AddButton(engine, "AdCta", *_card, "green", "PLAY FREE", 220, 1104, 460);

  // The rewarded video's progress along the card's top edge.
  UiRect& progress = UiKit::AddRect(engine, "AdProgress", *_card).PlaceFromTopLeft(90, 46, {720, 44});
  _progress = &progress.Object();
  UiKit::AddImage(*_progress, "art/ui/slider_track.svg", false);
  UiRect& fill = UiKit::AddRect(engine, "AdProgressFill", *_progress).Stretch(4);
  _progressFill = &UiKit::AddImage(fill.Object(), "art/ui/slider_fill.svg", false);
  // Refresh moves the bar through FillAmount, from 0 to 1, without resizing the image.
  _progressFill->FillMethod = FillMethod::Horizontal;

  // Above the card: the advert mark, then the countdown that turns into the close button, or
  // the video's "Reward in N".
  UiRect& tag = UiKit::AddRect(engine, "AdMark", *_card).SetAnchor({0, 1}).SetSize({170, 78});
  tag.SetPosition({85, 72});
  UiKit::AddImage(tag.Object(), "art/ui/pill.svg", false);
  UiKit::AddOutlinedText(UiKit::AddRect(engine, "AdMarkText", tag.Object()).Stretch().Object(), "Ad", 40);

  UiRect& countdown = UiKit::AddRect(engine, "AdCountdown", *_card).SetAnchor({1, 1}).SetSize({104, 104});
  countdown.SetPosition({-52, 74});
  _countdown = &countdown.Object();
  UiKit::AddImage(*_countdown, "art/ui/badge_round.svg", false).PreserveAspect = true;
  // The "3" here and "Reward in 5" below are only starting texts; Refresh writes the real values
  // when they are shown.
  _countdownText =
      &UiKit::AddOutlinedText(UiKit::AddRect(engine, "AdCountdownText", *_countdown).Stretch().Object(), "3", 52);
  // Sits at the same anchor and position as the countdown, which works because Refresh shows
  // exactly one of the two.
  _close = &UiKit::AddIconButton(engine, "AdClose", *_card, "icon_close", {1, 1}, {-52, 74}, 116);

  UiRect& reward = UiKit::AddRect(engine, "AdReward", *_card).SetAnchor({0.5f, 1}).SetSize({430, 110});
  reward.SetPosition({0, 74});
  _reward = &reward.Object();
  UiKit::AddImage(*_reward, "art/ui/pill.svg", false);
  UiRect& rewardText = UiKit::AddRect(engine, "AdRewardText", *_reward).Stretch();
  // Makes the text area 40 units narrower than the pill, 390 of its 430, so the words keep clear
  // of the rounded ends.
  rewardText.SizeDelta = {-40, 0};
  _rewardText = &UiKit::AddOutlinedText(rewardText.Object(), "Reward in 5", 46, UiKit::GreenDark);
}

void AdsView::OnStart() {
  // The handlers capture this, so their subscriptions are held in the view's own bag.
  _subscriptions += _close->OnClick.Subscribe([this](const UiClick&) {
    PlayClick(GetEngine());
    TryClose();
  });
  _subscriptions += _cta->OnClick.Subscribe([this](const UiClick&) {
    PlayClick(GetEngine());
    // A tap on the card's button is only reported; the advert stays up until the network's
    // snapshot says otherwise.
    _network.ClickShownAd();
  });
  _subscriptions += _bannerButton->OnClick.Subscribe([this](const UiClick&) { _network.ClickBanner(); });
}

void AdsView::OnUpdate(float) { Refresh(); }

// Repeats the test that shows the close button, because the back key can arrive while that button
// is still hidden. With CloseAfter at 5, a press at 3.2 seconds is ignored and one at 5 closes; a
// paid video closes whatever the time.
void AdsView::TryClose() {
  const AdScreen s = _network.Screen();
  if (s.Showing == AdShowing::None) return;
  if (s.Paid || s.Elapsed >= s.CloseAfter) _network.CloseShownAd();
}

void AdsView::Refresh() {
  const AdScreen s = _network.Screen();
  // Comparing first means SetActive is called only when the state changes, not on every update.
  if (_banner->ActiveSelf() != s.BannerShown) _banner->SetActive(s.BannerShown);
  const bool full = s.Showing != AdShowing::None;
  if (_fullScreen->ActiveSelf() != full) _fullScreen->SetActive(full);
  // With no advert up, the card keeps its last contents. They are not seen again, since the update
  // that turns the advert on also runs the lines below.
  if (!full) return;

  // Keep the card and what sits above it on short screens (tablets).
  if (auto* canvas = Object().GetComponent<UiCanvas>()) {
    // A canvas 1440 high leaves 1060, so the card is drawn at 1060 / 1300, about 0.82. From 1680
    // up it keeps its full size, and it never goes below half.
    const float room = canvas->Size().y - RoomAroundCard;
    _card->SetLocalScale(std::clamp(room / CardSize.y, 0.5f, 1.0f));
  }

  const bool video = s.Showing == AdShowing::RewardedVideo;
  // Must stay the same condition as in TryClose, or the close button would appear and not respond.
  const bool mayClose = s.Paid || s.Elapsed >= s.CloseAfter;
  _close->Object().SetActive(mayClose);
  _countdown->SetActive(!mayClose);
  // Reached only while Elapsed is below CloseAfter, so the number shown is at least 1; the close
  // button takes over where 0 would come.
  if (!mayClose) _countdownText->Text = FormatN0(SecondsLeft(s.CloseAfter, s.Elapsed));
  // A video has the pill and the bar in addition to the countdown or close button, which follow
  // the same rule for both kinds of advert.
  _reward->SetActive(video);
  _progress->SetActive(video);
  if (video) {
    // Counts to the full Length, not to CloseAfter: a 30 second video at 12.3 reads "Reward in 18"
    // even if it may already be closed. The text changes on Paid, not on the time, so it can stand
    // at 0 until the payout is reported.
    _rewardText->Text = s.Paid ? std::string("Reward earned!")
                               : fmt::format("Reward in {}", FormatN0(SecondsLeft(s.Length, s.Elapsed)));
    // A length of zero draws a full bar and avoids the division; otherwise 15 of 30 seconds gives
    // 0.5, and running past the end stays at 1.
    _progressFill->FillAmount = s.Length > 0 ? std::clamp(s.Elapsed / s.Length, 0.0f, 1.0f) : 1.0f;
  }
}

}  // namespace bw
