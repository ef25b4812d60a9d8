/*
 * Builds the popup shown before a level and carries the player from it into the "Game" scene. The
 * factory given to Register creates the view and hands its parts to the popup, OnStart connects
 * the buttons, and Setup fills in one level's number, moves and stars. Both ways to start end in
 * PlayGame: the play button calls it directly, the video button goes through the ad callback,
 * which picks a booster first. The _starting flag is shared by these paths and lets just one start
 * through.
 */
#include "game/map/SelectLevelPopup.h"
#include "game/app/PlayerProgress.h"

#include <string>

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/ads/AdsManager.h"
#include "game/boosters/BuyBoostersBar.h"
#include "game/boosters/IBoosterSystem.h"
#include "game/boosters/RandomBoosterReward.h"
#include "game/boosters/RandomBoosterSwitchView.h"
#include "game/level/LevelData.h"
#include "game/popups/IPopupService.h"
#include "game/popups/PopupFrame.h"
#include "game/popups/PopupTemplates.h"
#include "game/sound/SoundManager.h"
#include "game/ui/SceneFader.h"
#include "game/ui/UiKit.h"
#include "platform/IKeyValueStore.h"

namespace bw {

namespace {

// The left offsets in Register are worked out for this width: the video button, 560 wide at 170,
// and the play button, 460 wide at 220, both leave equal margins. A new width means moving the
// parts too.
constexpr float PanelWidth = 900.0f, PanelHeight = 1280.0f;

void Click(Engine& engine) {
  if (SoundManager* sound = SoundManager::Of(engine)) sound->PlayClick();
}

// A star slot: the empty star always, the earned one over it (hidden until earned).
UiImage& AddStar(Engine& engine, GameObject& panel, int number, float left, float top, float size) {
  const std::string name = "LevelSelectedStar" + std::to_string(number);
  UiRect& empty = UiKit::AddRect(engine, name + "Empty", panel).PlaceFromTopLeft(left, top, {size, size});
  UiKit::AddImage(empty.Object(), "art/ui/star_empty.svg", false).PreserveAspect = true;
  UiRect& earned = UiKit::AddRect(engine, name, panel).PlaceFromTopLeft(left, top, {size, size});
  UiImage& image = UiKit::AddImage(earned.Object(), "art/ui/star.svg", false);
  image.PreserveAspect = true;
  earned.Object().SetActive(false);
  return image;
}

}  // namespace

SelectLevelPopup::SelectLevelPopup(IKeyValueStore& store, IBoosterSystem& boosterSystem, IPopupService& popupService,
                                   Resources& resources)
    : _store(store), _boosterSystem(boosterSystem), _popupService(popupService), _resources(resources) {}

// The factory captures nothing; the engine and services come with each PopupBuild, so it can
// outlive this call.
void SelectLevelPopup::Register(PopupTemplates& templates) {
  templates.Register(Path, [](const PopupBuild& b) -> Popup& {
    Engine& engine = b.GetEngine;
    PopupFrame f = PopupFrame::Create(b, "LevelSelected", {PanelWidth, PanelHeight}, "Level", /*withClose=*/true);
    GameObject& panel = *f.Panel;

    // Stars: the middle one larger and higher, as on the win screen.
    UiImage& star1 = AddStar(engine, panel, 1, 150, 150, 170);
    UiImage& star2 = AddStar(engine, panel, 2, 340, 110, 220);
    UiImage& star3 = AddStar(engine, panel, 3, 580, 150, 170);

    // Moves: a pill with the moves icon and the number.
    UiRect& moves = UiKit::AddRect(engine, "LevelSelectedMoves", panel).PlaceFromTopLeft(270, 360, {360, 110});
    UiKit::AddImage(moves.Object(), "art/ui/pill.svg", false);
    UiRect& movesIcon =
        UiKit::AddRect(engine, "LevelSelectedMovesIcon", moves.Object()).PlaceFromTopLeft(18, 12, {86, 86});
    UiKit::AddImage(movesIcon.Object(), "art/ui/icon_moves.svg", false).PreserveAspect = true;
    UiRect& movesText =
        UiKit::AddRect(engine, "LevelSelectedMovesText", moves.Object()).PlaceFromTopLeft(110, 8, {230, 94});
    UiText& movesLabel = UiKit::AddOutlinedText(movesText.Object(), "", 54);

    UiRect& hint = UiKit::AddRect(engine, "LevelSelectedBoostersHint", panel).PlaceFromTopLeft(60, 500, {780, 60});
    UiKit::AddText(hint.Object(), "Pick boosters for this level", 40, UiKit::TextDark);
    BuyBoostersBar& bar = BuyBoostersBar::Create(engine, b.Services, panel, 90, 580, 720, 210);

    // Start with a random booster for a video: the video icon, the label and the booster
    // picture that keeps changing.
    UiButton& video = UiKit::AddButton(engine, "LevelSelectedVideo", panel, "blue", "FREE BOOSTER", 170, 820, 560);
    if (UiText* label = UiKit::ButtonLabel(video)) {
      label->FontSize = 40;
      // The video icon ends at 22 + 92 = 114 and the booster picture starts at 436 in a button 560
      // wide, so the label is narrowed to sit roughly between them.
      label->Object().GetComponent<UiRect>()->SizeDelta = {-230, 0};
    }
    UiRect& videoIcon =
        UiKit::AddRect(engine, "LevelSelectedVideoIcon", video.Object()).PlaceFromTopLeft(22, 38, {92, 92});
    UiKit::AddImage(videoIcon.Object(), "art/ui/icon_video.svg", false).PreserveAspect = true;
    UiRect& boosterIcon =
        UiKit::AddRect(engine, "LevelSelectedVideoBooster", video.Object()).PlaceFromTopLeft(436, 26, {110, 110});
    UiImage& boosterImage = UiKit::AddImage(boosterIcon.Object(), "art/boosters/fireball.svg", false);
    boosterImage.PreserveAspect = true;
    auto& switcher = boosterIcon.Object().AddComponent<RandomBoosterSwitchView>();
    switcher._boosterIcon = &boosterImage;
    switcher._boostersIcons = {"art/boosters/fireball.svg", "art/boosters/paddle.svg", "art/boosters/moves.svg",
                               "art/boosters/bomb.svg",     "art/boosters/aim.svg",    "art/boosters/rocket.svg"};
    switcher._animation = &boosterIcon.Object().AddComponent<Animator>();

    UiButton& play = UiKit::AddButton(engine, "LevelSelectedPlay", panel, "green", "PLAY", 220, 1050, 460);

    // The view's parts are plain pointers filled in here. OnStart uses _playButton and
    // _playRandomBooster without a null check, so these two must be set; most of the others are
    // tested before use.
    auto& popup = f.Root->AddInjectedComponent<SelectLevelPopup>(b.Services);
    popup._levelText = f.Title;
    popup._targetScore = &movesLabel;
    popup._movesHolder = &moves.Object();
    popup._star1 = &star1;
    popup._star2 = &star2;
    popup._star3 = &star3;
    popup._buyBoostersBar = &bar;
    popup._playButton = &play;
    popup._playRandomBooster = &video;
    popup._closeButton = f.CloseButton;
    popup._sceneFader = b.Services.TryResolve<SceneFader>();
    f.OnBack([] {});  // the map does nothing with the level select open: Play or its close button
    return popup;
  });
}

void SelectLevelPopup::OnStart() {
  Popup::OnStart();
  _subscriptions += _playButton->OnClick.Subscribe([this](const UiClick&) { PlayGame(); });
  _subscriptions += _playRandomBooster->OnClick.Subscribe([this](const UiClick&) { PlayRandomBoosterRv(); });
  if (_closeButton)
    _subscriptions += _closeButton->OnClick.Subscribe([this](const UiClick&) {
      // Once a start is under way the popup is closed by PlayGame's callback, so the close button
      // no longer acts.
      if (_starting) return;
      Click(GetEngine());
      Close();
    });
  // Steps aside while the bar's purchase popup is up (the opening clip covers the start).
  if (_buyBoostersBar)
    _subscriptions += _buyBoostersBar->IsOpeningOtherPopup.SubscribeChanges(
        [this](const bool& opening) { PlayClip(opening ? PopupFrame::HideClip : PopupFrame::ShowClip); });
}

// Needs the view's parts in place. A level whose data does not read still gets its title, its
// stars and its place as the current level; the failure costs just the moves pill and a log line.
void SelectLevelPopup::Setup(int level) {
  std::string error;
  std::optional<LevelData> data = LevelData::Read(_resources, level, &error);
  _level = level;
  if (_levelText) _levelText->Text = "Level " + std::to_string(level);
  if (data) {
    if (_targetScore) _targetScore->Text = std::to_string(data->Moves);
    if (_movesHolder) _movesHolder->SetActive(true);
  } else {
    Log::Error("Level select: {}", error);
    if (_movesHolder) _movesHolder->SetActive(false);
  }

  // Stars from the saved result; any other value leaves them as the layout has them.
  PlayerProgress progress(_store);
  const int saved = progress.StoredResult(level);
  if (saved >= 1 && saved <= 4) {
    // Stored results 1 to 4 stand for 0 to 3 stars: a saved 3 gives earned = 2, so the first two
    // stars show and the third is hidden.
    const int earned = saved - 1;
    UiImage* stars[] = {_star1, _star2, _star3};
    for (int i = 0; i < 3; ++i)
      if (stars[i]) stars[i]->Object().SetActive(i < earned);
  }
  progress.SetCurrentLevel(level);
}

void SelectLevelPopup::PlayGame() {
  if (_starting) return;
  // Nothing sets this back to false, so a second press during the fade cannot load the scene
  // twice. The popup object is good for one start.
  _starting = true;
  Click(GetEngine());
  PlayerProgress(_store).SetCurrentLevel(_level);
  Engine& engine = GetEngine();
  // The fade may finish after the popup is gone, so the callback tests this reference before
  // closing it. The scene is loaded through the captured engine rather than through the popup, and
  // therefore loads either way.
  Ref<SelectLevelPopup> self(this);
  auto start = [self, &engine] {
    if (self) self->Close();
    engine.LoadScene("Game");
  };
  if (_sceneFader)
    _sceneFader->FadeOut(start);
  else
    start();
}

// Shows the rewarded video when one is ready; otherwise opens the NoVideo popup and leaves this
// one as it was, so the player can still press Play. The level does not start here but in
// OnRandomBoosterVideo, once the result arrives.
void SelectLevelPopup::PlayRandomBoosterRv() {
  if (_starting) return;
  AdsManager* ads = AdsManager::Instance();
  if (ads && ads->IsAdReady()) {
    Ref<SelectLevelPopup> self(this);
    ads->ShowRewardedVideo(
        [self](bool watched) {
          // The result comes through a callback, by which time the popup may no longer exist; then
          // it is dropped.
          if (self) self->OnRandomBoosterVideo(watched);
        },
        PlacementsRewardedVideo::START_WITH_BOOSTER);
    return;
  }
  Click(GetEngine());
  _popupService.OpenPopup<Popup>(PopupType::NoVideo);
}

void SelectLevelPopup::OnRandomBoosterVideo(bool watched) {
  // Testing _starting before the pick matters: if the level is already starting, a late or
  // repeated result gives no booster.
  if (!watched || _starting) return;
  // Picked before PlayGame so that the booster is settled before the scene change begins. The
  // returned kind is not looked at, and the level starts even when it is empty.
  PickRandomBoosterReward();
  PlayGame();
}

std::optional<BoosterType> SelectLevelPopup::PickRandomBoosterReward() {
  return RandomBoosterReward::Pick(_store, _boosterSystem, GetEngine().Rand(), _randomBoosterRvChance);
}

}  // namespace bw
