/*
 * Builds the continue offer's views and carries out the player's answer. The function given to
 * Register makes the rects, buttons and texts and stores pointers to them in the popup; OnStart
 * then connects the buttons and the gold text. Setup copies the economy's terms, picks the heading
 * and decides between the free, paid and video faces. A button that grants a continue runs
 * HandleContinuePlay, reports it and closes the popup. IsFreeContinue also records in
 * _isFreeByTimeFail why a continue is free, and HandleContinuePlay reads that, so the question has
 * to be asked first.
 */
#include "game/hud/TryToContinuePopup.h"
#include "game/live/AnalyticsManager.h"

#include <algorithm>
#include <string>

#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Lifetime.h"
#include "engine/Log.h"
#include "engine/Tweens.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/ads/AdsManager.h"
#include "game/economy/IGameEconomyService.h"
#include "game/economy/IGoldSystem.h"
#include "game/level/EnumNames.h"
#include "game/level/GameManager.h"
#include "game/level/GameStateController.h"
#include "game/level/LevelsManager.h"
#include "game/outcome/LevelFailPopup.h"
#include "game/popups/IPopupService.h"
#include "game/popups/PopupFrame.h"
#include "game/popups/PopupTemplates.h"
#include "game/sound/SoundManager.h"
#include "game/store/InAppPurchasePopup.h"
#include "game/ui/UiKit.h"

namespace bw {

namespace {

void Click(Engine& engine) {
  if (SoundManager* sound = SoundManager::Of(engine)) sound->PlayClick();
}

constexpr Vec2 PanelSize{900, 1040};

// One heading: the reason's icon, its words and what a continue gives.
GameObject& AddHeading(Engine& engine, GameObject& panel, const std::string& name, const std::string& icon,
                       const std::string& words, UiText** movesText) {
  // Icon, words and moves line are stacked within the group's 380 units: 0 to 220, 225 to 305 and
  // 310 to 370. Both headings take this same place on the panel, so Setup shows one and hides the
  // other.
  UiRect& group = UiKit::AddRect(engine, name, panel).PlaceFromTopLeft(0, 110, {PanelSize.x, 380});
  UiRect& iconRect = UiKit::AddRect(engine, name + "Icon", group.Object()).PlaceFromTopLeft(340, 0, {220, 220});
  UiKit::AddImage(iconRect.Object(), "art/ui/" + icon + ".svg", false).PreserveAspect = true;
  UiRect& wordsRect = UiKit::AddRect(engine, name + "Text", group.Object()).PlaceFromTopLeft(60, 225, {780, 80});
  UiKit::AddOutlinedText(wordsRect.Object(), words, 62, UiKit::RedDark);
  UiRect& movesRect = UiKit::AddRect(engine, name + "Moves", group.Object()).PlaceFromTopLeft(60, 310, {780, 60});
  UiText& moves = UiKit::AddText(movesRect.Object(), "", 40, UiKit::TextDark);
  moves.Bold = false;
  *movesText = &moves;
  return group.Object();
}

}  // namespace

TryToContinuePopup::TryToContinuePopup(IGoldSystem& goldSystem, IGameEconomyService& gameEconomyService,
                                       IPopupService& popupService, GameStateController& switches, GameManager* game)
    : _goldSystem(goldSystem),
      _gameEconomyService(gameEconomyService),
      _popupService(popupService),
      _switches(switches),
      _game(game) {}

void TryToContinuePopup::Register(PopupTemplates& templates) {
  templates.Register(Path, [](const PopupBuild& b) -> Popup& {
    Engine& engine = b.GetEngine;
    PopupFrame f = PopupFrame::Create(b, "TryToContinue", PanelSize, "Continue?", /*withClose=*/true);
    GameObject& panel = *f.Panel;
    // The GameManager is looked up with TryResolve because the popup may be built where there is
    // no level; _game is then null, and each use of it is checked first.
    auto& popup = f.Root->AddInjectedComponent<TryToContinuePopup>(b.Services, b.Services.TryResolve<GameManager>());

    // The player's gold, top-left under the ribbon.
    UiRect& pill = UiKit::AddRect(engine, "TryToContinueGold", panel).PlaceFromTopLeft(50, 150, {230, 72});
    UiKit::AddImage(pill.Object(), "art/ui/pill.svg", false);
    UiRect& coin = UiKit::AddRect(engine, "TryToContinueGoldCoin", pill.Object()).SetAnchor({0, 0.5f});
    coin.SetSize({70, 70}).SetPosition({40, 0});
    UiKit::AddImage(coin.Object(), "art/ui/icon_coin.svg", false).PreserveAspect = true;
    UiRect& goldRect = UiKit::AddRect(engine, "TryToContinueGoldText", pill.Object()).Stretch();
    goldRect.SizeDelta = {-100, 0};
    goldRect.SetPosition({36, 0});
    popup._goldText = &UiKit::AddOutlinedText(goldRect.Object(), "0", 40);

    popup._outOfMoves =
        &AddHeading(engine, panel, "OutOfMoves", "icon_moves", "Out of moves!", &popup._outOfMovesMovesText);
    popup._outOfBalls =
        &AddHeading(engine, panel, "OutOfBalls", "icon_ball", "Out of balls!", &popup._outOfballsMovesText);

    // The continue button with its two faces.
    UiButton& buy = UiKit::AddButton(engine, "TryToContinueBuy", panel, "green", "", 150, 520, 600);
    GameObject& face = buy.Object();
    // The paid and free faces fill the same band of the button, 0.18 to 1 of its height, and Setup
    // shows one of them. Inside the paid face the word ends at 0.58, aligned right, and the coin
    // and price follow from there.
    UiRect& pay = UiKit::AddRect(engine, "ContinuePay", face).SetAnchors({0, 0.18f}, {1, 1});
    pay.SizeDelta = {0, 0};
    UiRect& payWords = UiKit::AddRect(engine, "ContinuePayText", pay.Object()).SetAnchors({0, 0}, {0.58f, 1});
    payWords.SizeDelta = {0, 0};
    UiText& payLabel = UiKit::AddOutlinedText(payWords.Object(), "Continue", 62, UiKit::GreenDark);
    payLabel.Align = TextAlign::Right;
    UiRect& payCoin = UiKit::AddRect(engine, "ContinuePayCoin", pay.Object()).SetAnchor({0.58f, 0.5f});
    payCoin.SetSize({84, 84}).SetPosition({62, 0});
    UiKit::AddImage(payCoin.Object(), "art/ui/icon_coin.svg", false).PreserveAspect = true;
    UiRect& price = UiKit::AddRect(engine, "ContinuePrice", pay.Object()).SetAnchors({0.58f, 0}, {1, 1});
    price.SizeDelta = {-110, 0};
    price.SetPosition({55, 0});
    popup._priceText = &UiKit::AddOutlinedText(price.Object(), "0", 62, UiKit::GreenDark, TextAlign::Left);
    UiRect& free = UiKit::AddRect(engine, "ContinueFree", face).SetAnchors({0, 0.18f}, {1, 1});
    free.SizeDelta = {-40, 0};
    UiKit::AddOutlinedText(free.Object(), "Free Continue", 62, UiKit::GreenDark);
    popup._pay = &pay.Object();
    popup._free = &free.Object();
    popup._buyButton = &buy;

    // The hint of a free continue on the first levels: a hand pointing at the button.
    UiRect& tutorial = UiKit::AddRect(engine, "ContinueTutorial", panel).PlaceFromTopLeft(60, 750, {780, 230});
    UiRect& hand =
        UiKit::AddRect(engine, "ContinueTutorialHand", tutorial.Object()).PlaceFromTopLeft(530, 0, {130, 130});
    UiKit::AddImage(hand.Object(), "art/boosters/tutorial_finger.svg", false).PreserveAspect = true;
    hand.Object().SetLocalRotation(90.0f);  // the hand points up at the button
    Tweens::LocalMove(hand.Object(), hand.Object().LocalPosition() + Vec2{0, 18}, 0.45f)
        .SetEase(Ease::InOutSine)
        .SetLoops(-1, LoopType::Yoyo);
    UiRect& hint =
        UiKit::AddRect(engine, "ContinueTutorialText", tutorial.Object()).PlaceFromTopLeft(0, 140, {780, 80});
    UiText& hintText = UiKit::AddText(hint.Object(), "Continues are free on the first levels!", 38, UiKit::TextDark);
    hintText.Bold = false;
    popup._tutorial = &tutorial.Object();

    // The video button: the same continue, paid by watching a video.
    UiButton& video = UiKit::AddButton(engine, "TryToContinueVideo", panel, "blue", "", 180, 770, 540);
    // 0.59 is the middle of the band the words use, (0.18 + 1) / 2, which keeps the icon's centre
    // level with the text.
    UiRect& videoIcon = UiKit::AddRect(engine, "TryToContinueVideoIcon", video.Object()).SetAnchor({0, 0.59f});
    videoIcon.SetSize({96, 96}).SetPosition({100, 0});
    UiKit::AddImage(videoIcon.Object(), "art/ui/icon_video.svg", false).PreserveAspect = true;
    UiRect& videoWords =
        UiKit::AddRect(engine, "TryToContinueVideoText", video.Object()).SetAnchors({0.32f, 0.18f}, {1, 1});
    videoWords.SizeDelta = {-40, 0};
    UiKit::AddOutlinedText(videoWords.Object(), "Watch Video", 48, UiKit::BlueDark, TextAlign::Left);
    popup._rvButton = &video;

    popup._closeButton = f.CloseButton;
    // The back key does nothing here: the player chooses with the buttons.
    return popup;
  });
}

void TryToContinuePopup::OnStart() {
  Popup::OnStart();
  _subscriptions += _buyButton->OnClick.Subscribe([this](const UiClick&) { OnClickBuy(); });
  if (_closeButton) _subscriptions += _closeButton->OnClick.Subscribe([this](const UiClick&) { OnClickClose(); });
  _subscriptions += _rvButton->OnClick.Subscribe([this](const UiClick&) { OnClickRewardedVideo(); });
  if (_goldText)
    _subscriptions += _goldSystem.Gold().Subscribe([this](const int& gold) { _goldText->Text = FormatN0(gold); });
}

// Picks the terms by _failType from the copy taken in Setup, so the price shown and the price
// charged come from the same numbers.
const ContinueData& TryToContinuePopup::Terms() const {
  return _failType == FailType::OutOfBalls ? _gameEconomy.OutOfBalls : _gameEconomy.OutOfMoves;
}

bool TryToContinuePopup::CanContinueWithRv() const { return Terms().CanContinueWithRv; }

// The level is tested first and returns without touching _isFreeByTimeFail, which starts false in
// a new popup. After that the play time decides: with a limit of 10, a level lost after 7 or
// exactly 10 is free and one lost after 12 is not. Without a game the time counts as 0, so any
// positive limit makes the continue free. This is more than a query, since it rewrites the flag
// HandleContinuePlay reads.
bool TryToContinuePopup::IsFreeContinue() {
  const GameManager* game = _game.Get();
  if (game && game->LevelNumber() <= _gameEconomy.FreeContinueUntilLevel) return true;
  const double played = game ? game->TimeGameplay : 0.0;
  // A switch of 0 (the default) never makes a continue free, even after no play at all.
  const double limit = _switches.MinimumTimeGamePlayToContinueFree;
  _isFreeByTimeFail = limit > 0.0 && limit >= played;
  return _isFreeByTimeFail;
}

void TryToContinuePopup::Setup(FailType failType) {
  // Copied first because Terms and IsFreeContinue read _gameEconomy below; when the service has no
  // economy, the values already in the copy stay in use.
  if (const GameEconomy* economy = _gameEconomyService.GetEconomy<GameEconomy>()) _gameEconomy = *economy;
  _failType = failType;
  _outOfBalls->SetActive(false);
  _outOfMoves->SetActive(false);
  (failType == FailType::OutOfBalls ? _outOfBalls : _outOfMoves)->SetActive(true);
  _priceText->Text = FormatN0(Terms().Cost);
  _outOfMovesMovesText->Text = "Keep playing with " + FormatN0(_gameEconomy.OutOfMoves.Moves) + " moves";
  _outOfballsMovesText->Text = "A new ball and +" + FormatN0(_gameEconomy.OutOfBalls.Moves) + " moves";

  const bool free = IsFreeContinue();
  _pay->SetActive(!free);
  _free->SetActive(free);
  // The hint speaks of the first levels, so it stays hidden when a short play time is what made
  // the continue free.
  _tutorial->SetActive(free && !_isFreeByTimeFail);
  // A continue free by play time adds no moves after a lost ball, so the promise of extra moves is
  // taken out of the text.
  if (free && _isFreeByTimeFail && failType == FailType::OutOfBalls) _outOfballsMovesText->Text = "A new ball";
  // A video is offered only where gold would be asked, and not once IsWatchedRVtoContinue has been
  // set by an earlier one.
  _rvButton->Object().SetActive(!free && !_switches.IsWatchedRVtoContinue && CanContinueWithRv());
}

void TryToContinuePopup::OnClickBuy() {
  // Stops a click that arrives while the popup closes, which would otherwise charge and continue a
  // second time.
  if (IsClosing()) return;
  Click(GetEngine());
  if (IsFreeContinue()) {
    HandleContinuePlay();
    SendAnalytics("free");
    Close();
    return;
  }
  const int price = Terms().Cost;
  if (_goldSystem.Gold().Value() >= price) {
    _goldSystem.SetGold(_goldSystem.Gold().Value() - price);
    HandleContinuePlay();
    SendAnalytics("purchased");
    Close();
    return;
  }
  // Too little gold: the gold store, this offer stepping aside until the store closes. The
  // offer stays open; after buying gold the player presses continue again.
  Ref<TryToContinuePopup> self = this;
  // The callbacks hold a Ref and look the offer up each time, since the store may open or close
  // after the offer is gone.
  _popupService.OpenPopup<InAppPurchasePopup>(PopupType::InAppPurchase, [self](InAppPurchasePopup& store) {
    store.Setup("TryToContinue", StoreType::Gold);
    if (TryToContinuePopup* offer = self.Get()) offer->PlayClip(offer->_hideAnimationName);
    store.onClose.push_back([self] {
      if (TryToContinuePopup* offer = self.Get(); offer && !offer->IsClosing())
        offer->PlayClip(offer->_showAnimationName);
    });
  });
}

void TryToContinuePopup::OnClickRewardedVideo() {
  if (IsClosing()) return;
  Click(GetEngine());
  AdsManager* ads = AdsManager::Instance();
  if (!ads || !ads->IsAdReady()) {
    _popupService.OpenPopup<Popup>(PopupType::NoVideo);
    return;
  }
  // The result arrives when the popup may be gone or closing, so the callback reaches it through a
  // Ref. Setup shows the video button only when IsFreeContinue returned false, which also left
  // _isFreeByTimeFail false, so a video after a lost ball gives the same moves as a purchase.
  Ref<TryToContinuePopup> self = this;
  ads->ShowRewardedVideo(
      [self](bool watched) {
        TryToContinuePopup* popup = self.Get();
        if (!watched || !popup || popup->IsClosing()) return;  // the offer stays as it was
        // Kept in the shared switches and not in this popup, so the next offer's Setup sees it and
        // hides the video button.
        popup->_switches.IsWatchedRVtoContinue = true;
        popup->HandleContinuePlay();
        popup->SendAnalytics("rv");
        popup->Close();
      },
      PlacementsRewardedVideo::SECOND_CHANCE);
}

void TryToContinuePopup::OnClickClose() {
  if (IsClosing()) return;
  Click(GetEngine());
  Close();
  // Copied so that the callback needs nothing from this popup, which is already closing.
  const FailType failType = _failType;
  _popupService.OpenPopup<LevelFailPopup>(PopupType::Lose, [failType](LevelFailPopup& p) { p.Setup(failType); });
}

// After running out of moves the limit is replaced: with Moves = 10 it becomes 10. After losing
// the balls it is added to, counting from 0 at least: with Moves = 5, a limit of 3 becomes 8 and a
// limit of -1 becomes 5. Under the play-time rule this second case adds nothing, so 3 stays 3 and
// -1 becomes 0; the first case gives its moves either way.
void TryToContinuePopup::HandleContinuePlay() {
  GameManager* game = _game.Get();
  if (!game) {
    Log::Error("Continue without a level; nothing to continue");
    return;
  }
  LevelsManager* levels = &game->Levels();
  if (_failType == FailType::OutOfMoves) {
    levels->LimitLevel = _gameEconomy.OutOfMoves.Moves;
    game->RestBallPaddle();
    return;
  }
  game->RestBallPaddle();
  if (levels->LimitLevel.Value() < 0) levels->LimitLevel = 0;
  if (!_isFreeByTimeFail) levels->LimitLevel = levels->LimitLevel.Value() + _gameEconomy.OutOfBalls.Moves;
}

void TryToContinuePopup::SendAnalytics(const char* trigger) {
  AnalyticsManager* analytics = AnalyticsManager::Instance();
  if (analytics && _game) analytics->SendTryToContinue(_game->LevelNumber(), _failType, trigger);
}

}  // namespace bw
