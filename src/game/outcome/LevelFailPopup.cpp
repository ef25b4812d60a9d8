/*
 * Shows why a level was lost and leads the player out of it, either by loading a scene or by
 * playing on in place. Register stores a builder that creates the widgets, wires them into the
 * popup and shows a default heading; Setup then picks the real one. After OnStart subscribes the
 * buttons, AgainLevel and GoMap decide the way out, both guarded by _leaving and IsClosing so that
 * one tap wins. The ad result and the video flag in the shared state controller choose between a
 * reload and a second chance.
 */
#include "game/outcome/LevelFailPopup.h"

#include <algorithm>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/ads/AdsManager.h"
#include "game/boosters/BuyBoostersBar.h"
#include "game/level/GameManager.h"
#include "game/level/GameStateController.h"
#include "game/level/LevelsManager.h"
#include "game/popups/PopupFrame.h"
#include "game/popups/PopupTemplates.h"
#include "game/sound/SoundManager.h"
#include "game/ui/SceneFader.h"
#include "game/ui/UiKit.h"

namespace bw {

namespace {

// A heading: the reason's icon above its line of text.
GameObject& AddHeading(Engine& engine, GameObject& panel, const std::string& name, const std::string& icon,
                       const std::string& text) {
  // Both headings use this same rectangle, so they overlap and at most one may be active. They
  // start hidden and ShowHeading picks one.
  UiRect& holder = UiKit::AddRect(engine, name, panel).PlaceFromTopLeft(80, 120, {740, 320});
  UiRect& iconRect = UiKit::AddRect(engine, name + "Icon", holder.Object()).SetAnchor({0.5f, 1});
  iconRect.SetSize({190, 190}).SetPosition({0, -105});
  UiKit::AddImage(iconRect.Object(), "art/ui/" + icon + ".svg", false).PreserveAspect = true;
  UiRect& textRect = UiKit::AddRect(engine, name + "Text", holder.Object()).SetAnchors({0, 0}, {1, 0});
  textRect.SetPivot({0.5f, 0}).SizeDelta = {0, 100};
  textRect.SetPosition({0, 0});
  UiKit::AddOutlinedText(textRect.Object(), text, 68, UiKit::RedDark);
  holder.Object().SetActive(false);
  return holder.Object();
}

}  // namespace

LevelFailPopup::LevelFailPopup(GameStateController& switches, GameManager* game) : _switches(switches), _game(game) {}

void LevelFailPopup::Register(PopupTemplates& templates) {
  templates.Register(Path, [](const PopupBuild& b) -> Popup& {
    Engine& engine = b.GetEngine;
    PopupFrame f = PopupFrame::Create(b, "Lose", {900, 1060}, "Level Failed");
    GameObject& panel = *f.Panel;

    GameObject& outOfMoves = AddHeading(engine, panel, "LoseOutOfMoves", "icon_moves", "Out of moves!");
    GameObject& outOfBalls = AddHeading(engine, panel, "LoseOutOfBalls", "icon_ball", "Out of balls!");

    // The boosters for the next try, on a soft strip.
    UiRect& strip = UiKit::AddRect(engine, "LoseBoostersStrip", panel).PlaceFromTopLeft(60, 470, {780, 340});
    UiKit::AddImage(strip.Object(), "art/ui/inset.svg", false);
    UiRect& caption = UiKit::AddRect(engine, "LoseBoostersCaption", strip.Object()).PlaceFromTopLeft(0, 14, {780, 60});
    UiText& captionText = UiKit::AddText(caption.Object(), "Take a booster into your next try", 38, UiKit::TextDark);
    captionText.Bold = false;
    BuyBoostersBar& bar = BuyBoostersBar::Create(engine, b.Services, strip.Object(), 50, 90, 680, 200);

    UiButton& menu = UiKit::AddButton(engine, "LoseMap", panel, "blue", "Map", 70, 860, 360);
    UiButton& retry = UiKit::AddButton(engine, "LoseRetry", panel, "green", "Retry", 470, 860, 360);

    // The constructor takes the injected GameStateController first, then the extra argument.
    // GameManager is resolved with TryResolve because it may be absent, which gives null.
    auto& popup = f.Root->AddInjectedComponent<LevelFailPopup>(b.Services, b.Services.TryResolve<GameManager>());
    popup._buyBoostersBar = &bar;
    popup._retryButton = &retry;
    popup._menuButton = &menu;
    popup._outOfMoves = &outOfMoves;
    popup._outOfBalls = &outOfBalls;
    popup._sceneFader = b.Services.TryResolve<SceneFader>();
    // AddHeading left both headings off; this shows the one for the default OutOfMoves until Setup
    // is called.
    popup.ShowHeading();
    f.OnBack([] {});  // the player must choose: retry or the map
    return popup;
  });
}

void LevelFailPopup::Setup(FailType failType) {
  _failType = failType;
  ShowHeading();
}

// Each heading is compared on its own, so a change of reason turns the old one off as well. The
// Ref lookups skip a heading that no longer exists.
void LevelFailPopup::ShowHeading() {
  if (GameObject* o = _outOfMoves.Get()) o->SetActive(_failType == FailType::OutOfMoves);
  if (GameObject* o = _outOfBalls.Get()) o->SetActive(_failType == FailType::OutOfBalls);
}

void LevelFailPopup::OnStart() {
  Popup::OnStart();
  _subscriptions += _retryButton->OnClick.Subscribe([this](const UiClick&) { AgainLevel(); });
  _subscriptions += _menuButton->OnClick.Subscribe([this](const UiClick&) { GoMap(); });
  if (_buyBoostersBar) {
    // True plays the hide clip and false the show clip. The popup is not closed in between, so its
    // state and subscriptions last while the other popup is up.
    _subscriptions += _buyBoostersBar->IsOpeningOtherPopup.SubscribeChanges(
        [this](const bool& opening) { PlayClip(opening ? PopupFrame::HideClip : PopupFrame::ShowClip); });
  }
  if (AdsManager* ads = AdsManager::Instance()) ads->ShowBanner();
}

void LevelFailPopup::AgainLevel() {
  // _leaving covers the time after a scene change has begun, IsClosing the time after Close.
  // Without them a second tap could ask for another interstitial or start a second exit.
  if (_leaving || IsClosing()) return;
  if (SoundManager* sound = SoundManager::Of(GetEngine())) sound->PlayClick();
  AdsManager* ads = AdsManager::Instance();
  if (ads) ads->ShowInterstitial();
  // The level reloads if there is no ads manager, no paid-out result, or the video continue is
  // already used. Playing on needs all three checks to pass.
  if (!ads || !ads->Result || _switches.IsWatchedRVtoContinue) {
    LeaveTo("Game");
    return;
  }
  // A rewarded video has paid out and no video continue was used: play on in place.
  if (GameManager* game = _game.Get()) {
    game->RestBallPaddle();
    LevelsManager& levels = game->Levels();
    // A negative limit is raised to 0 first, so the player gets the full 3 moves: -1 becomes 3, 0
    // becomes 3 and 2 becomes 5.
    levels.LimitLevel.SetValue(std::max(levels.LimitLevel.Value(), 0) + SecondChanceMoves);
  }
  // Clearing the result spends the payout, and the flag below sends later retries to the reload
  // branch for as long as it stays set.
  ads->Result = false;
  _switches.IsWatchedRVtoContinue = true;
  Close();
}

// Unlike retry, this path does not read or clear the ad result.
void LevelFailPopup::GoMap() {
  if (_leaving || IsClosing()) return;
  if (SoundManager* sound = SoundManager::Of(GetEngine())) sound->PlayClick();
  if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitial();
  LeaveTo("Map");
}

void LevelFailPopup::LeaveTo(const char* scene) {
  // The flag is set before the fade starts, so taps during it are dropped. The base method needs
  // its Popup:: prefix because this one-argument LeaveTo hides it.
  _leaving = true;
  Popup::LeaveTo(_sceneFader.Get(), scene);
}

}  // namespace bw
