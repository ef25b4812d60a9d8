#include "game/hud/UiManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "engine/Animator.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Lifetime.h"
#include "engine/Log.h"
#include "engine/ParticleBurst.h"
#include "engine/Rigidbody.h"
#include "engine/TweenManager.h"
#include "engine/Tweens.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiGroup.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/ads/AdsManager.h"
#include "game/economy/IGameEconomyService.h"
#include "game/economy/TasksEconomy.h"
#include "game/hud/RateUsPopup.h"
#include "game/hud/TryToContinuePopup.h"
#include "game/level/GameManager.h"
#include "game/level/GameStateController.h"
#include "game/level/LevelsManager.h"
#include "game/popups/IPopupService.h"
#include "game/sound/SoundManager.h"
#include "game/ui/SceneFader.h"
#include "game/ui/UiKit.h"
#include "platform/IKeyValueStore.h"

namespace bw {

namespace {

constexpr float HudHeight = 260.0f;  // reference units: the top strip (art/ui/hud_top.svg)
constexpr float BarWidth = 380.0f;   // the score bar
constexpr float BarStarSize = 66.0f;
constexpr float WinStarSize = 210.0f;
constexpr float PlayCanvasDelay = 0.4f;  // seconds from the win screen to its clip and count
constexpr float RestoreDelay = 0.5f;     // seconds before a resumed level moves again
constexpr int LiveMoves = 5;             // moves a caught Live bonus gives
constexpr int SecondChanceMoves = 3;     // moves of the older second chance by video
constexpr const char* PlayCanvasFlag = "playCanvas";
constexpr const char* OpenClip = "Open";
constexpr const char* StarImage = "art/ui/star.svg";
constexpr const char* StarEmptyImage = "art/ui/star_empty.svg";

Tween FadeGroup(GameObject& root, float to, float seconds) {
  auto* group = root.GetComponent<UiGroup>();
  return Tweens::Fade(
      root.GetEngine().Tweens(), [group] { return group->Alpha; }, [group](float a) { group->Alpha = a; }, to, seconds);
}

// A full-screen screen of the interface: a dim that takes every tap and a card with the
// panel art and a ribbon title. Its Animator plays "Open" when the flag "playCanvas" turns on.
struct ScreenParts {
  GameObject* Root = nullptr;
  GameObject* Card = nullptr;
  UiText* Title = nullptr;
};

ScreenParts AddScreen(Engine& engine, GameObject& canvas, const std::string& name, Vec2 cardSize,
                      const std::string& title) {
  ScreenParts parts;
  UiRect& root = UiKit::AddRect(engine, name, canvas).Stretch();
  parts.Root = &root.Object();
  parts.Root->AddComponent<UiGroup>();
  UiKit::AddImage(UiKit::AddRect(engine, name + "Dim", root.Object()).Stretch().Object(), "art/ui/dim.svg", true);
  UiRect& card = UiKit::AddRect(engine, name + "Card", root.Object()).SetSize(cardSize);
  card.SetPosition({0, -20});
  parts.Card = &card.Object();
  UiKit::AddPanelArt(engine, card.Object(), cardSize.x);
  const float ribbonWidth = std::min(cardSize.x + 80.0f, 980.0f);
  UiRect& ribbon = UiKit::AddRect(engine, name + "Ribbon", card.Object()).SetAnchor({0.5f, 1});
  ribbon.SetSize({ribbonWidth, ribbonWidth * 0.25f}).SetPosition({0, 10});
  UiKit::AddImage(ribbon.Object(), "art/ui/ribbon.svg", false);
  UiRect& titleRect = UiKit::AddRect(engine, name + "Title", ribbon.Object());
  titleRect.SetAnchors({0.12f, 0.3f}, {0.88f, 0.92f}).SizeDelta = {0, 0};
  parts.Title = &UiKit::AddOutlinedText(titleRect.Object(), title, 58, UiKit::RedDark);

  auto& animator = parts.Root->AddComponent<Animator>();
  GameObject* cardObject = parts.Card;
  animator.AddClip(OpenClip, 0.35f, [cardObject](GameObject& o) -> Tween {
    cardObject->SetLocalScale(0.6f);
    return o.GetEngine()
        .Tweens()
        .Sequence()
        .Append(Tweens::Scale(*cardObject, 1.0f, 0.35f).SetEase(Ease::OutBack))
        .Join(FadeGroup(o, 1.0f, 0.2f));
  });
  animator.OnFlag(PlayCanvasFlag, OpenClip);
  parts.Root->SetActive(false);
  return parts;
}

UiText& AddLabel(Engine& engine, GameObject& parent, const std::string& name, const std::string& text, float left,
                 float top, Vec2 size, float fontSize, bool outlined = false) {
  UiRect& rect = UiKit::AddRect(engine, name, parent).PlaceFromTopLeft(left, top, size);
  if (outlined) return UiKit::AddOutlinedText(rect.Object(), text, fontSize);
  UiText& t = UiKit::AddText(rect.Object(), text, fontSize, UiKit::TextDark);
  t.Bold = false;
  return t;
}

// A round switch with its caption below (sound, music).
UiButton& AddSwitch(Engine& engine, GameObject& card, const std::string& name, const std::string& caption,
                    float centreX, float top, UiImage** icon) {
  UiRect& holder = UiKit::AddRect(engine, name + "Holder", card).PlaceFromTopLeft(centreX - 110, top, {220, 250});
  UiButton& button = UiKit::AddIconButton(engine, name, holder.Object(), "badge_round", {0.5f, 1}, {0, -90}, 180);
  UiRect& iconRect = UiKit::AddRect(engine, name + "Icon", button.Object()).Stretch(34);
  *icon = &UiKit::AddImage(iconRect.Object(), "", false);
  (*icon)->PreserveAspect = true;
  UiRect& text = UiKit::AddRect(engine, name + "Caption", holder.Object()).PlaceFromTopLeft(0, 190, {220, 56});
  UiText& t = UiKit::AddText(text.Object(), caption, 38, UiKit::TextDark);
  t.Bold = true;
  return button;
}

}  // namespace

UiManager::UiManager(IKeyValueStore& store, IGameEconomyService& gameEconomyService, IPopupService& popupService,
                     SceneFader& sceneFader, GameStateController& switches, GameManager& game, LevelsManager& levels,
                     Container& sceneServices)
    : _store(store),
      _gameEconomyService(gameEconomyService),
      _popupService(popupService),
      _sceneFader(sceneFader),
      _switches(switches),
      _game(game),
      _levels(levels) {
  _camera = sceneServices.TryResolve<Camera>();
  _input = sceneServices.TryResolve<Input>();
}

// ---- Building ------------------------------------------------------------------------------

UiManager& UiManager::Create(Engine& engine, Container& sceneServices) {
  GameObject& canvas = engine.CreateObject("LevelInterface");
  canvas.AddComponent<UiCanvas>().SortingOrder = CanvasSortingOrder;
  auto& ui = canvas.AddInjectedComponent<UiManager>(sceneServices, sceneServices);

  // ---- The top strip.
  UiRect& hud = UiKit::AddRect(engine, "HudTop", canvas).SetAnchors({0, 1}, {1, 1}).SetPivot({0.5f, 1});
  hud.SizeDelta = {0, HudHeight};
  UiKit::AddImage(hud.Object(), "art/ui/hud_top.svg", true);  // taps on the strip never reach the paddle

  UiKit::AddIconButton(engine, "PauseButton", hud.Object(), "icon_pause", {0, 1}, {92, -104}, 124);

  // Level number.
  UiRect& level = UiKit::AddRect(engine, "HudLevel", hud.Object()).SetAnchor({0, 1}).SetSize({190, 170});
  level.SetPosition({262, -104});
  AddLabel(engine, level.Object(), "HudLevelCaption", "LEVEL", 0, 8, {190, 50}, 34, true);
  ui._level = &AddLabel(engine, level.Object(), "HudLevelNumber", "1", 0, 56, {190, 90}, 76, true);

  // Score, its bar and the three stars on it; the cleared bricks below.
  UiRect& score = UiKit::AddRect(engine, "HudScore", hud.Object()).SetAnchor({0.5f, 1}).SetSize({BarWidth + 40, 220});
  score.SetPosition({0, -112});
  ui._scoreCounter = &score.Object();
  ui._score = &AddLabel(engine, score.Object(), "HudScoreText", "0", 20, 12, {BarWidth, 74}, 60, true);
  UiRect& bar = UiKit::AddRect(engine, "HudScoreBar", score.Object()).PlaceFromTopLeft(20, 92, {BarWidth, 44});
  UiKit::AddImage(bar.Object(), "art/ui/slider_track.svg", false);
  UiRect& fill = UiKit::AddRect(engine, "HudScoreFill", bar.Object()).Stretch(5);
  UiImage& fillImage = UiKit::AddImage(fill.Object(), "art/ui/slider_fill.svg", false);
  fillImage.FillMethod = FillMethod::Horizontal;
  fillImage.FillAmount = 0.0f;
  ui._sliderBar = &bar.Object();
  ui._barFill = &fillImage;
  GameObject** stars[] = {&ui._star1, &ui._star2, &ui._star3};
  for (int i = 0; i < 3; ++i) {
    const std::string name = "HudStar" + std::to_string(i + 1);
    UiRect& slot = UiKit::AddRect(engine, name + "Slot", bar.Object()).SetAnchor({0.33f * (i + 1), 0.5f});
    slot.SetSize({BarStarSize, BarStarSize});
    UiKit::AddImage(slot.Object(), StarEmptyImage, false).PreserveAspect = true;
    UiRect& star = UiKit::AddRect(engine, name, slot.Object()).Stretch();
    UiKit::AddImage(star.Object(), StarImage, false).PreserveAspect = true;
    star.Object().SetActive(false);
    *stars[i] = &star.Object();
  }
  UiRect& bricks = UiKit::AddRect(engine, "HudBricks", score.Object()).PlaceFromTopLeft(110, 150, {200, 64});
  UiKit::AddImage(bricks.Object(), "art/ui/pill.svg", false);
  UiRect& brickIcon = UiKit::AddRect(engine, "HudBricksIcon", bricks.Object()).SetAnchor({0, 0.5f});
  brickIcon.SetSize({56, 28}).SetPosition({40, 0});
  UiKit::AddImage(brickIcon.Object(), "art/bricks/tiny_blue.svg", false).PreserveAspect = true;
  UiRect& bricksText = UiKit::AddRect(engine, "HudBricksText", bricks.Object()).Stretch();
  bricksText.SizeDelta = {-80, 0};
  bricksText.SetPosition({26, 0});
  ui._target = &UiKit::AddOutlinedText(bricksText.Object(), "0/0", 34);

  // Moves left.
  UiRect& moves = UiKit::AddRect(engine, "HudMoves", hud.Object()).SetAnchor({1, 1}).SetSize({230, 170});
  moves.SetPosition({-150, -104});
  ui._movesCounter = &moves.Object();
  AddLabel(engine, moves.Object(), "HudMovesCaption", "MOVES", 0, 8, {230, 50}, 34, true);
  UiRect& movesIcon = UiKit::AddRect(engine, "HudMovesIcon", moves.Object()).PlaceFromTopLeft(6, 62, {78, 78});
  UiKit::AddImage(movesIcon.Object(), "art/ui/icon_moves.svg", false).PreserveAspect = true;
  ui._limit = &AddLabel(engine, moves.Object(), "HudMovesText", "0", 84, 56, {140, 90}, 76, true);

  // ---- The pause screen.
  {
    ScreenParts p = AddScreen(engine, canvas, "PauseScreen", {820, 980}, "Paused");
    ui._pauseCanvas = p.Root;
    UiButton& resume = UiKit::AddButton(engine, "PauseResume", *p.Card, "green", "Resume", 150, 130, 520);
    ui._soundButton = &AddSwitch(engine, *p.Card, "PauseSound", "Sound", 270, 360, &ui._soundIcon);
    ui._musicButton = &AddSwitch(engine, *p.Card, "PauseMusic", "Music", 550, 360, &ui._musicIcon);
    UiButton& retry = UiKit::AddButton(engine, "PauseRetry", *p.Card, "blue", "Retry", 70, 700, 320);
    UiButton& map = UiKit::AddButton(engine, "PauseMap", *p.Card, "orange", "Map", 430, 700, 320);
    ui._subscriptions += resume.OnClick.Subscribe([&ui](const UiClick&) { ui.ContinueGame(); });
    ui._subscriptions += ui._soundButton->OnClick.Subscribe([&ui](const UiClick&) { ui.SoundClick(); });
    ui._subscriptions += ui._musicButton->OnClick.Subscribe([&ui](const UiClick&) { ui.MusicClick(); });
    ui._subscriptions += retry.OnClick.Subscribe([&ui](const UiClick&) { ui.AgainLevel(); });
    ui._subscriptions += map.OnClick.Subscribe([&ui](const UiClick&) { ui.GoMap(); });
  }

  // ---- The win screen.
  {
    ScreenParts p = AddScreen(engine, canvas, "WinScreen", {900, 1200}, "Level Complete!");
    ui._winCanvas = p.Root;
    ui._winTitle = p.Title;
    GameObject** winStars[] = {&ui._winStar1, &ui._winStar2, &ui._winStar3};
    for (int i = 0; i < 3; ++i) {
      const bool middle = i == 1;
      const float size = middle ? WinStarSize * 1.15f : WinStarSize;
      const float x = 450.0f + (static_cast<float>(i) - 1.0f) * 240.0f - size * 0.5f;
      const std::string name = "WinStar" + std::to_string(i + 1);
      UiRect& slot =
          UiKit::AddRect(engine, name + "Slot", *p.Card).PlaceFromTopLeft(x, middle ? 110 : 150, {size, size});
      UiKit::AddImage(slot.Object(), StarEmptyImage, false).PreserveAspect = true;
      UiRect& star = UiKit::AddRect(engine, name, slot.Object()).Stretch();
      UiKit::AddImage(star.Object(), StarImage, false).PreserveAspect = true;
      star.Object().SetActive(false);
      *winStars[i] = &star.Object();
    }
    AddLabel(engine, *p.Card, "WinScoreCaption", "SCORE", 200, 400, {500, 56}, 40);
    ui._winScore = &AddLabel(engine, *p.Card, "WinScore", "0", 150, 452, {600, 120}, 100, true);
    UiRect& hint = UiKit::AddRect(engine, "WinTasksHint", *p.Card).PlaceFromTopLeft(110, 592, {680, 72});
    UiKit::AddImage(hint.Object(), "art/ui/row.svg", false);
    UiRect& lock = UiKit::AddRect(engine, "WinTasksHintIcon", hint.Object()).SetAnchor({0, 0.5f});
    lock.SetSize({50, 50}).SetPosition({46, 2});
    UiKit::AddImage(lock.Object(), "art/ui/icon_lock.svg", false).PreserveAspect = true;
    UiRect& hintText = UiKit::AddRect(engine, "WinTasksHintText", hint.Object()).Stretch(8);
    ui._missionUnlockText = &UiKit::AddText(hintText.Object(), "", 34, UiKit::TextDark);
    ui._missionUnlockHolder = &hint.Object();
    UiButton& next = UiKit::AddButton(engine, "WinNext", *p.Card, "green", "Next", 170, 700, 560);
    UiButton& retry = UiKit::AddButton(engine, "WinRetry", *p.Card, "blue", "Retry", 90, 930, 340);
    UiButton& map = UiKit::AddButton(engine, "WinMap", *p.Card, "orange", "Map", 470, 930, 340);
    ui._subscriptions += next.OnClick.Subscribe([&ui](const UiClick&) { ui.NextLevel(); });
    ui._subscriptions += retry.OnClick.Subscribe([&ui](const UiClick&) { ui.RetryLevel(); });
    ui._subscriptions += map.OnClick.Subscribe([&ui](const UiClick&) { ui.GoMap(); });
  }

  // ---- The older lose panel: a second chance by video, or the level again.
  {
    ScreenParts p = AddScreen(engine, canvas, "LosePanel", {860, 860}, "Level Failed");
    ui._loseCanvas = p.Root;
    UiRect& icon = UiKit::AddRect(engine, "LoseIcon", *p.Card).PlaceFromTopLeft(330, 110, {200, 200});
    UiKit::AddImage(icon.Object(), "art/ui/icon_heart.svg", false).PreserveAspect = true;
    UiText& text = AddLabel(engine, *p.Card, "LoseText", "Watch a video for a second chance\nwith +3 moves!", 60, 330,
                            {740, 120}, 40);
    text.Wrap = true;
    ui._rewardButton = &UiKit::AddButton(engine, "LoseReward", *p.Card, "blue", "Second Chance", 150, 480, 560);
    ui._againButton = &UiKit::AddButton(engine, "LoseAgain", *p.Card, "grey", "Try Again", 230, 690, 400);
    ui._subscriptions += ui._rewardButton->OnClick.Subscribe([&ui](const UiClick&) { ui.ShowRewarded(); });
    ui._subscriptions += ui._againButton->OnClick.Subscribe([&ui](const UiClick&) { ui.AgainLevel(); });
  }

  // ---- The older video-result panel: success or failure, both go on with AgainLevel.
  {
    ScreenParts p = AddScreen(engine, canvas, "RewardPanel", {860, 760}, "Second Chance");
    ui._rewardCanvas = p.Root;
    UiRect& success = UiKit::AddRect(engine, "RewardSuccess", *p.Card).Stretch();
    UiRect& okIcon =
        UiKit::AddRect(engine, "RewardSuccessIcon", success.Object()).PlaceFromTopLeft(330, 110, {200, 200});
    UiKit::AddImage(okIcon.Object(), "art/ui/icon_check.svg", false).PreserveAspect = true;
    AddLabel(engine, success.Object(), "RewardSuccessText", "You got +3 moves!", 60, 330, {740, 90}, 44);
    UiButton& go = UiKit::AddButton(engine, "RewardContinue", success.Object(), "green", "Continue", 180, 480, 500);
    UiRect& failure = UiKit::AddRect(engine, "RewardFailure", *p.Card).Stretch();
    UiRect& noIcon =
        UiKit::AddRect(engine, "RewardFailureIcon", failure.Object()).PlaceFromTopLeft(330, 110, {200, 200});
    UiKit::AddImage(noIcon.Object(), "art/ui/icon_video.svg", false).PreserveAspect = true;
    UiText& failText = AddLabel(engine, failure.Object(), "RewardFailureText",
                                "The video did not finish,\nso there is no reward this time.", 60, 320, {740, 120}, 40);
    failText.Wrap = true;
    UiButton& again = UiKit::AddButton(engine, "RewardAgain", failure.Object(), "grey", "Try Again", 180, 480, 500);
    ui._rewardSuccsess = &success.Object();
    ui._rewardUnSuccsess = &failure.Object();
    ui._subscriptions += go.OnClick.Subscribe([&ui](const UiClick&) { ui.AgainLevel(); });
    ui._subscriptions += again.OnClick.Subscribe([&ui](const UiClick&) { ui.AgainLevel(); });
  }

  if (GameObject* pause = canvas.FindChild("HudTop"))
    if (GameObject* button = pause->FindChild("PauseButton"))
      ui._subscriptions +=
          button->GetComponent<UiButton>()->OnClick.Subscribe([&ui](const UiClick&) { ui.ShowPause(); });

  // Sparkles where bonuses land (world particles under the counters).
  auto makeBurst = [&engine](const char* name) {
    auto& burst = engine.CreateObject(name).AddComponent<ParticleBurst>();
    burst.Image = "art/world/sparkle.svg";
    return &burst;
  };
  ui.scoreParticles = makeBurst("ScoreParticles");
  ui.movesParticles = makeBurst("MovesParticles");
  return ui;
}

// ---- Life ----------------------------------------------------------------------------------

void UiManager::OnCreated() {
  if (AdsManager* ads = AdsManager::Instance()) ads->HideBanner();
}

void UiManager::OnStart() {
  StartRoutine(SetupRoutine());
  if (_soundIcon) _soundIcon->Image = _store.GetInt(SoundManager::SoundKey) != 0 ? _soundOff : _soundOn;
  if (_musicIcon) _musicIcon->Image = _store.GetInt(SoundManager::MusicKey) != 0 ? _musicOff : _musicOn;
  if (_store.GetInt("rateus") == 1) _showedRateUs = true;
  _sceneFader.FadeIn();
  if (GameManager* game = Game()) {
    _subscriptions += game->CurrentGameState.Subscribe([this](const GameState& s) { OnGameStateChange(s); });
    _subscriptions += game->Score.Subscribe([this](const int& s) { OnScoreChange(s); });
    _subscriptions +=
        game->BricksChanged.Subscribe([this](const int& left) { OnBricksChange(_game.startBricks, left); });
    _subscriptions += game->BonusCollected.Subscribe([this](GameObject* bonus) {
      if (bonus) CollectBonus(*bonus);
    });
  }
  if (LevelsManager* levels = Levels())
    _subscriptions += levels->LimitLevel.Subscribe([this](const int& m) { OnMovesChange(m); });
  if (_input)
    _backKey = _input->SubscribeBack([this] {
      ShowPause();
      return true;  // the back key never leaves a level by itself
    });
}

void UiManager::OnDestroyed() {
  _subscriptions.Clear();
  _backKey = {};
}

void UiManager::OnApplicationPause(bool paused) {
  // Sent to the background: pause the level (coming back leaves the pause screen up).
  if (paused && !IsPauseShowing()) ShowPause();
}

Routine UiManager::SetupRoutine() {
  while (!Levels() || !Levels()->isReady) co_await NextFrame{};
  LevelsManager& levels = *Levels();
  _level->Text = FormatN0(levels.LevelNumber);
  OnMovesChange(levels.LimitLevel.Value());
  _targetstar1 = levels.TargetStar1;
  _targetstar2 = levels.TargetStar2;
  _targetstar3 = levels.TargetStar3;
  _barMaximum = static_cast<float>(_targetstar3);
  // The bar's stars sit at their targets' share of the bar (the third at its end), kept a
  // star's width apart so close targets never draw one star over another.
  if (_barMaximum > 0.0f) {
    constexpr float MinGap = 0.19f;  // of the bar's width
    const int targets[] = {_targetstar1, _targetstar2, _targetstar3};
    GameObject* stars[] = {_star1, _star2, _star3};
    float at[3];
    for (int i = 0; i < 3; ++i) at[i] = std::clamp(static_cast<float>(targets[i]) / _barMaximum, 0.08f, 1.0f);
    at[1] = std::min(at[1], at[2] - MinGap);
    at[0] = std::min(at[0], at[1] - MinGap);
    for (int i = 0; i < 3; ++i) {
      GameObject* slot = stars[i] ? stars[i]->Parent() : nullptr;
      auto* rect = slot ? slot->GetComponent<UiRect>() : nullptr;
      if (rect) rect->SetAnchor({std::max(at[i], 0.08f), 0.5f});
    }
  }
  OnScoreChange(_game.Score.Value());
  OnBricksChange(_game.startBricks, _game.bricksNumber);
  if (AdsManager* ads = AdsManager::Instance()) ads->Result = false;
}

int UiManager::LevelNumber() const { return Levels() ? Levels()->LevelNumber : 0; }

int UiManager::Moves() const { return Levels() ? Levels()->LimitLevel.Value() : 0; }

void UiManager::Click() {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayClick();
}

// ---- The strip -----------------------------------------------------------------------------

void UiManager::OnMovesChange(int moves) {
  _limit->Text = FormatN0(std::max(0, moves));
  if (moves >= 1 && moves <= 5) AnimationToLimit();
}

void UiManager::AnimationToLimit() {
  if (!_movesCounter) return;
  ++_movesPulses;
  _pulse.Kill();
  _movesCounter->SetLocalScale(1.0f);
  _pulse = GetEngine().Tweens().Sequence();
  _pulse.Append(Tweens::Scale(*_movesCounter, 1.2f, 0.4f).SetEase(Ease::OutQuad))
      .Append(Tweens::Scale(*_movesCounter, 1.0f, 0.25f).SetEase(Ease::InQuad));
  _pulse.SetLink(*_movesCounter);
}

void UiManager::OnScoreChange(int score) {
  _score->Text = FormatN0(score);
  float to = 0.0f;
  if (_barMaximum > 0.0f)
    to = std::clamp(static_cast<float>(score) / _barMaximum, 0.0f, 1.0f);
  else
    to = score > 0 ? 1.0f : 0.0f;  // a level without a third target: full once anything is scored
  UiImage* fill = _barFill;
  if (fill)
    Tweens::Fill(
        GetEngine().Tweens(), [fill] { return fill->FillAmount; }, [fill](float a) { fill->FillAmount = a; }, to, 0.35f)
        .SetLink(fill->Object());
  CheckTargetStars(score);
}

void UiManager::CheckTargetStars(int score) {
  if (score == 0 || score < _targetstar1) return;
  ShowStar(_star1);
  if (score < _targetstar2) return;
  ShowStar(_star2);
  if (score < _targetstar3) return;
  ShowStar(_star3);
}

void UiManager::ShowStar(GameObject* star) {
  if (!star || star->ActiveSelf()) return;  // stars are only ever switched on
  star->SetActive(true);
  star->SetLocalScale(0.0f);
  Tweens::Scale(*star, 1.0f, 0.35f).SetEase(Ease::OutBack);
}

void UiManager::OnBricksChange(int bricksTotal, int bricksCurrent) {
  const int cleared = std::clamp(bricksTotal - bricksCurrent, 0, std::max(0, bricksTotal));
  _target->Text = fmt::format("{}/{}", cleared, bricksTotal);
}

void UiManager::CollectBonus(GameObject& bonus) {
  const std::string tag = bonus.Tag;
  if (tag != "Star" && tag != "SuperStar" && tag != "Live") return;
  const bool live = tag == "Live";
  GameObject* target = live ? _movesCounter : _scoreCounter;
  auto* rect = target ? target->GetComponent<UiRect>() : nullptr;
  if (!_camera || !rect) {  // nowhere to fly: its effect at once
    if (live)
      if (GameManager* game = Game()) game->AddMoves(LiveMoves);
    bonus.Destroy();
    return;
  }
  // The flight owns the bonus from now on: no more falling and no second catch.
  if (auto* body = bonus.GetComponent<Rigidbody>()) {
    body->SetVelocity(Vec2{});
    body->SetType(Rigidbody::BodyType::Kinematic);
  }
  for (Collider* collider : bonus.GetComponents<Collider>()) collider->SetEnabled(false);

  const RectF screen = rect->ScreenRect();
  const Vec2 to = _camera->ScreenToWorld({screen.X + screen.W * 0.5f, screen.Y + screen.H * 0.5f});
  const Vec2 scale = bonus.LocalScale();
  TweenSequence grow = GetEngine().Tweens().Sequence();
  grow.Append(Tweens::Scale(bonus, scale * 1.5f, 0.4f)).Append(Tweens::Scale(bonus, scale * 0.5f, 0.35f));
  grow.SetLink(bonus);
  Ref<UiManager> self = this;
  Ref<GameObject> flying = &bonus;
  Tweens::Move(bonus, to, 0.8f).OnComplete([self, flying, live, to] {
    UiManager* ui = self.Get();
    if (ui && live) {
      ui->_game.AddMoves(LiveMoves);
      ui->AnimationToLimit();
    }
    if (GameObject* b = flying.Get()) b->Destroy();
    if (SoundManager* sound = SoundManager::Instance()) sound->BonusSound();
    if (!ui) return;
    if (ParticleBurst* burst = live ? ui->movesParticles : ui->scoreParticles) {
      burst->Object().SetPosition(to);
      burst->Emit(10, Color{1.0f, 0.89f, 0.45f, 1.0f}, 1.0f, 2.5f, 0.45f, 0.16f, 0.0f);
    }
  });
}

// ---- End of the level ----------------------------------------------------------------------

void UiManager::OnGameStateChange(GameState state) {
  if (state == GameState::Lose)
    LevelFail();
  else if (state == GameState::Won)
    GameWin();
}

void UiManager::LevelFail() {
  const FailType failType = Moves() > 0 ? FailType::OutOfBalls : FailType::OutOfMoves;
  _popupService.OpenPopup<TryToContinuePopup>(PopupType::TryToContinue,
                                              [failType](TryToContinuePopup& p) { p.Setup(failType); });
}

void UiManager::GameWin() {
  const int level = LevelNumber();
  const bool milestone = std::find(std::begin(RateUsLevels), std::end(RateUsLevels), level) != std::end(RateUsLevels);
  if (milestone && !_showedRateUs) {
    Ref<UiManager> self = this;
    _popupService.OpenPopup<RateUsPopup>(PopupType::RateUs, [self](RateUsPopup& popup) {
      popup.onClose.push_back([self] {
        if (UiManager* ui = self.Get()) ui->ShowWinPopup();
      });
    });
    return;
  }
  ShowWinPopup();
}

void UiManager::ShowWinPopup() {
  if (IsWinShowing()) return;
  int unlockAt = 0;
  if (const TasksEconomy* tasks = _gameEconomyService.GetEconomy<TasksEconomy>()) unlockAt = tasks->UnlockAtLevel;
  const bool hint = _store.GetInt("LastLevel") < unlockAt;
  if (_missionUnlockHolder) _missionUnlockHolder->SetActive(hint);
  if (_missionUnlockText) _missionUnlockText->Text = fmt::format("Tasks unlock at level {}", FormatN0(unlockAt));
  if (_winTitle) _winTitle->Text = fmt::format("Level {} Complete!", FormatN0(LevelNumber()));
  if (_winScore) _winScore->Text = "0";
  ShowScreen(_winCanvas);
  Invoke("PlayWinCanvas", PlayCanvasDelay, [this] {
    if (auto* animator = _winCanvas->GetComponent<Animator>()) animator->SetBool(PlayCanvasFlag, true);
    ShowAdDelay(0.0f);
    StartRoutine(ScoreRun(0.02f));
  });
}

void UiManager::ShowAdDelay(float delay) {
  // Nine times in ten; the facade's own rules may still show nothing.
  const int r = GetEngine().Rand().Range(0, 10);
  if (r <= 0) return;
  if (delay > 0.0f)
    Invoke("ShowInterstitial", delay, [this] { ShowInterstitialIfAds(); });
  else
    ShowInterstitialIfAds();
}

void UiManager::ShowInterstitialIfAds() {
  if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitial();
}

Routine UiManager::ScoreRun(float stepTime) {
  _winScore->Text = "0";
  co_await WaitSeconds{0.35f};
  if (AdsManager* ads = AdsManager::Instance()) ads->ShowBanner();
  co_await WaitSeconds{0.15f};
  co_await WaitSeconds{0.3f};
  const int score = Game() ? Game()->Result().Score : 0;  // the saved result, specials blasted
  const int increase = std::max(1, static_cast<int>(std::floor(score * 0.04)));
  const int targets[] = {_targetstar1, _targetstar2, _targetstar3};
  GameObject* stars[] = {_winStar1, _winStar2, _winStar3};
  bool shown[] = {false, false, false};
  auto landStars = [&](int value) {
    for (int s = 0; s < 3; ++s) {
      if (shown[s] || value < targets[s]) continue;
      shown[s] = true;
      ShowStar(stars[s]);
      if (SoundManager* sound = SoundManager::Instance()) {
        if (s == 0) sound->PlayStar1();
        if (s == 1) sound->PlayStar2();
        if (s == 2) sound->PlayStar3();
      }
    }
  };
  for (int i = 0; i <= score; i += increase) {
    co_await WaitSeconds{stepTime};
    _winScore->Text = FormatN0(i);
    landStars(i);
  }
  // The steps may stop short of the score: a target between the last step and the score is
  // still earned.
  _winScore->Text = FormatN0(score);
  landStars(score);
}

// ---- Pause ---------------------------------------------------------------------------------

void UiManager::ShowPause() {
  if (_leaving || IsRewardShowing() || IsLoseShowing() || IsWinShowing()) return;
  GameManager* game = Game();
  if (!game) return;
  if (IsPauseShowing()) {
    // The second press resumes (the state is Pause here).
    HideScreen(_pauseCanvas);
    RestoreStateLater(RestoreDelay);
    Click();
    return;
  }
  const GameState state = game->CurrentGameState.Value();
  if (state != GameState::Playing && state != GameState::Start) return;
  Click();
  ShowScreen(_pauseCanvas);
  if (auto* animator = _pauseCanvas->GetComponent<Animator>()) animator->SetBool(PlayCanvasFlag, true);
  _lastGameStatePause = state;
  game->CurrentGameState = GameState::Pause;
}

void UiManager::ContinueGame() {
  Click();
  HideScreen(_pauseCanvas);
  GameManager* game = Game();
  if (!game) return;
  const GameState state = game->CurrentGameState.Value();
  if (state == GameState::Pause) {
    RestoreStateLater(RestoreDelay);
  } else if (state == GameState::Again || state == GameState::PreStart || state == GameState::Playing) {
    game->CurrentGameState = GameState::Playing;
  }
}

void UiManager::RestoreStateLater(float seconds) {
  Invoke("RestorePause", seconds, [this] {
    GameManager* game = Game();
    if (game && game->CurrentGameState.Value() == GameState::Pause) game->CurrentGameState = _lastGameStatePause;
  });
}

void UiManager::ShowScreen(GameObject* screen) {
  if (!screen) return;
  if (auto* group = screen->GetComponent<UiGroup>()) group->Alpha = 0.0f;  // its clip fades it in
  screen->SetActive(true);
}

void UiManager::HideScreen(GameObject* screen) {
  if (!screen || !screen->ActiveSelf()) return;
  screen->SetActive(false);
  if (auto* animator = screen->GetComponent<Animator>()) animator->SetBool(PlayCanvasFlag, false);
}

bool UiManager::IsPauseShowing() const { return _pauseCanvas && _pauseCanvas->ActiveSelf(); }
bool UiManager::IsWinShowing() const { return _winCanvas && _winCanvas->ActiveSelf(); }
bool UiManager::IsLoseShowing() const { return _loseCanvas && _loseCanvas->ActiveSelf(); }
bool UiManager::IsRewardShowing() const { return _rewardCanvas && _rewardCanvas->ActiveSelf(); }

bool UiManager::StarShown(int star) const {
  GameObject* s = star == 1 ? _star1 : star == 2 ? _star2 : star == 3 ? _star3 : nullptr;
  return s && s->ActiveSelf();
}

bool UiManager::WinStarShown(int star) const {
  GameObject* s = star == 1 ? _winStar1 : star == 2 ? _winStar2 : star == 3 ? _winStar3 : nullptr;
  return s && s->ActiveSelf();
}

const std::string& UiManager::MovesText() const { return _limit->Text; }
const std::string& UiManager::ScoreText() const { return _score->Text; }
const std::string& UiManager::BricksText() const { return _target->Text; }
const std::string& UiManager::WinScoreText() const { return _winScore->Text; }
const std::string& UiManager::LevelText() const { return _level->Text; }

// ---- Navigation ----------------------------------------------------------------------------

void UiManager::LoadSceneAfterFade(const char* scene) {
  _leaving = true;
  Engine* engine = &GetEngine();
  const std::string name = scene;
  _sceneFader.FadeOut([engine, name] { engine->LoadScene(name); });
}

void UiManager::NextLevel() {
  Click();
  if (LevelNumber() >= _switches.SkipMapUntilLvl) {
    LoadSceneAfterFade(MapScene);
    return;
  }
  LoadSceneAfterFade(GameScene);  // "CurrentLevel" was advanced by the win
}

void UiManager::GoMap() {
  Click();
  LoadSceneAfterFade(MapScene);
}

void UiManager::RetryLevel() {
  const int current = _store.GetInt("CurrentLevel");
  if (current - 1 > 0) _store.SetInt("CurrentLevel", current - 1);  // the win advanced it: replay the level won
  AgainLevel();
}

void UiManager::AgainLevel() {
  HideScreen(_rewardCanvas);
  AdsManager* ads = AdsManager::Instance();
  if (ads && ads->Result && !_watchRewarded) {
    // A rewarded video has just paid out: the second chance, in place.
    if (GameManager* game = Game()) game->RestBallPaddle();
    if (LevelsManager* levels = Levels())
      levels->LimitLevel = std::max(0, levels->LimitLevel.Value()) + SecondChanceMoves;
    ads->Result = false;
    _watchRewarded = true;
    HideScreen(_loseCanvas);
    return;
  }
  Click();
  LoadSceneAfterFade(GameScene);
}

// ---- Older lose panel, sound and music -----------------------------------------------------

void UiManager::ShowRewarded() {
  if (_rewardButton) _rewardButton->Interactable = false;
  if (_againButton) _againButton->Interactable = false;
  Invoke("ChangeAgainButton", 2.0f, [this] {
    if (_againButton) _againButton->Interactable = true;
  });
  AdsManager* ads = AdsManager::Instance();
  if (!ads) {
    RewardCallback(false);
    return;
  }
  Ref<UiManager> self = this;
  ads->ShowRewardedVideo(
      [self](bool result) {
        if (UiManager* ui = self.Get()) ui->RewardCallback(result);
      },
      PlacementsRewardedVideo::SECOND_CHANCE);
}

void UiManager::RewardCallback(bool result) {
  if (AdsManager* ads = AdsManager::Instance()) ads->HideBanner();
  if (_againButton) _againButton->Interactable = true;
  GameManager* game = Game();
  if (IsRewardShowing() || !game || game->CurrentGameState.Value() != GameState::Lose) return;
  HideScreen(_loseCanvas);
  _rewardSuccsess->SetActive(result);
  _rewardUnSuccsess->SetActive(!result);
  ShowScreen(_rewardCanvas);
  if (auto* animator = _rewardCanvas->GetComponent<Animator>()) animator->SetBool(PlayCanvasFlag, true);
}

void UiManager::CloseRateUs() {
  _showedRateUs = true;
  if (_rateUsCanvas) _rateUsCanvas->SetActive(false);
}

void UiManager::SoundClick() {
  SoundManager* sound = SoundManager::Instance();
  if (!sound) return;
  const bool on = sound->SoundOnOff();
  if (_soundIcon) _soundIcon->Image = on ? _soundOn : _soundOff;
}

void UiManager::MusicClick() {
  SoundManager* sound = SoundManager::Instance();
  if (!sound) return;
  const bool on = sound->MusicOnOff();
  if (_musicIcon) _musicIcon->Image = on ? _musicOn : _musicOff;
}

}  // namespace bw
