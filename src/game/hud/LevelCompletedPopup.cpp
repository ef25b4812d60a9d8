/*
 * Builds the win card as a popup template and then runs its score count. Register creates the
 * widgets and leaves pointers to them on the popup; whoever opens it calls Setup, which stores the
 * result and targets and schedules ScoreRun after CountDelay. ScoreRun is a coroutine that steps
 * the number up, while LandStars pops in each star whose target the number has reached. The three
 * buttons share the _leaving flag, so the first accepted tap decides which scene loads.
 */
#include "game/hud/LevelCompletedPopup.h"
#include "game/app/PlayerProgress.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/ads/AdsManager.h"
#include "game/economy/IGameEconomyService.h"
#include "game/economy/TasksEconomy.h"
#include "game/level/GameManager.h"
#include "game/popups/PopupFrame.h"
#include "game/popups/PopupTemplates.h"
#include "game/sound/SoundManager.h"
#include "game/tasks/TasksWinHint.h"
#include "game/ui/SceneFader.h"
#include "game/ui/UiKit.h"
#include "platform/IKeyValueStore.h"

namespace bw {

namespace {

constexpr float WinStarSize = 210.0f;
constexpr const char* StarImage = "art/ui/star.svg";
constexpr const char* StarEmptyImage = "art/ui/star_empty.svg";

UiText& AddLabel(Engine& engine, GameObject& parent, const std::string& name, const std::string& text, float left,
                 float top, Vec2 size, float fontSize, bool outlined) {
  UiRect& rect = UiKit::AddRect(engine, name, parent).PlaceFromTopLeft(left, top, size);
  if (outlined) return UiKit::AddOutlinedText(rect.Object(), text, fontSize);
  UiText& t = UiKit::AddText(rect.Object(), text, fontSize, UiKit::TextDark);
  t.Bold = false;
  return t;
}

}  // namespace

LevelCompletedPopup::LevelCompletedPopup(IKeyValueStore& store, IGameEconomyService& economy,
                                         GameStateController& switches, GameManager* game, SoundManager* sound,
                                         SceneFader* fader)
    : _store(store), _economy(economy), _switches(switches), _game(game), _sound(sound), _fader(fader) {}

void LevelCompletedPopup::Register(PopupTemplates& templates) {
  templates.Register(Path, [](const PopupBuild& b) -> Popup& {
    Engine& engine = b.GetEngine;
    PopupFrame f = PopupFrame::Create(b, "Win", {900, 1200}, "Level Complete!");
    GameObject& card = *f.Panel;
    Container& s = b.Services;
    // The first three constructor arguments come from Dependencies; the other three are passed by
    // hand because TryResolve may find nothing and they are allowed to be null.
    auto& popup = f.Root->AddInjectedComponent<LevelCompletedPopup>(
        s, s.TryResolve<GameManager>(), s.TryResolve<SoundManager>(), s.TryResolve<SceneFader>());
    popup._winTitle = f.Title;

    // Addresses of the popup's own fields, so one loop can fill them; their order must match star
    // numbers 1 to 3.
    GameObject** winStars[] = {&popup._winStar1, &popup._winStar2, &popup._winStar3};
    for (int i = 0; i < 3; ++i) {
      const bool middle = i == 1;
      const float size = middle ? WinStarSize * 1.15f : WinStarSize;
      // Centres each star on 210, 450 or 690 of the 900-wide card. The outer ones start at 105 and
      // 585 and the larger middle one (241.5) at 329.25, so the row leaves 105 free on both sides.
      const float x = 450.0f + (static_cast<float>(i) - 1.0f) * 240.0f - size * 0.5f;
      const std::string name = "WinStar" + std::to_string(i + 1);
      UiRect& slot = UiKit::AddRect(engine, name + "Slot", card).PlaceFromTopLeft(x, middle ? 110 : 150, {size, size});
      UiKit::AddImage(slot.Object(), StarEmptyImage, false).PreserveAspect = true;
      // The full star is a child that fills the empty star's slot. It stays inactive until
      // LandStars pops it in, so an unearned star keeps showing the empty picture.
      UiRect& star = UiKit::AddRect(engine, name, slot.Object()).Stretch();
      UiKit::AddImage(star.Object(), StarImage, false).PreserveAspect = true;
      star.Object().SetActive(false);
      *winStars[i] = &star.Object();
    }
    AddLabel(engine, card, "WinScoreCaption", "SCORE", 200, 400, {500, 56}, 40, false);
    popup._winScore = &AddLabel(engine, card, "WinScore", "0", 150, 452, {600, 120}, 100, true);

    // The hints' place between the score and the buttons; the tasks' unlock hint first.
    UiRect& hints = UiKit::AddRect(engine, "WinHints", card).PlaceFromTopLeft(110, 592, {680, 88});
    popup._hintArea = &hints.Object();
    UiRect& hint = UiKit::AddRect(engine, "WinTasksHint", hints.Object()).PlaceFromTopLeft(0, 0, {680, 72});
    UiKit::AddImage(hint.Object(), "art/ui/row.svg", false);
    UiRect& lock = UiKit::AddRect(engine, "WinTasksHintIcon", hint.Object()).SetAnchor({0, 0.5f});
    lock.SetSize({50, 50}).SetPosition({46, 2});
    UiKit::AddImage(lock.Object(), "art/ui/icon_lock.svg", false).PreserveAspect = true;
    UiRect& hintText = UiKit::AddRect(engine, "WinTasksHintText", hint.Object()).Stretch(8);
    popup._missionUnlockText = &UiKit::AddText(hintText.Object(), "", 34, UiKit::TextDark);
    popup._missionUnlockHolder = &hint.Object();
    // Hidden until Setup has compared the player's last level with the unlock level.
    hint.Object().SetActive(false);
    TasksWinHint::Create(engine, b.Services, hints.Object());  // once unlocked: tasks ready to claim

    popup._nextButton = &UiKit::AddButton(engine, "WinNext", card, "green", "Next", 170, 700, 560);
    popup._retryButton = &UiKit::AddButton(engine, "WinRetry", card, "blue", "Retry", 90, 930, 340);
    popup._mapButton = &UiKit::AddButton(engine, "WinMap", card, "orange", "Map", 470, 930, 340);
    f.OnBack([] {});  // the back key does nothing over the win screen
    return popup;
  });
}

void LevelCompletedPopup::Setup(const LevelResult& result, int target1, int target2, int target3) {
  _result = result;
  _targets[0] = target1;
  _targets[1] = target2;
  _targets[2] = target3;
  // Without a TasksEconomy this stays 0, and no last level of 0 or more falls below it, so the
  // hint is hidden. With an unlock level of 8, a last level of 7 shows the hint and 8 hides it.
  int unlockAt = 0;
  if (const TasksEconomy* tasks = _economy.GetEconomy<TasksEconomy>()) unlockAt = tasks->UnlockAtLevel;
  const bool hint = PlayerProgress(_store).LastLevel() < unlockAt;
  if (_missionUnlockHolder) _missionUnlockHolder->SetActive(hint);
  if (_missionUnlockText) _missionUnlockText->Text = fmt::format("Tasks unlock at level {}", FormatN0(unlockAt));
  if (_winTitle) _winTitle->Text = fmt::format("Level {} Complete!", FormatN0(result.Level));
  if (_winScore) _winScore->Text = "0";
  // The delayed call reads _result and _targets, so both must be stored before it runs. The advert
  // is requested first, then the count starts with 0.02 seconds between steps.
  Invoke("PlayWinCanvas", CountDelay, [this] {
    ShowAdDelay(0.0f);
    StartRoutine(ScoreRun(0.02f));
  });
}

// The buttons are dereferenced unchecked: the template must have set them before the first frame.
void LevelCompletedPopup::OnStart() {
  Popup::OnStart();
  _subscriptions += _nextButton->OnClick.Subscribe([this](const UiClick&) { NextLevel(); });
  _subscriptions += _retryButton->OnClick.Subscribe([this](const UiClick&) { RetryLevel(); });
  _subscriptions += _mapButton->OnClick.Subscribe([this](const UiClick&) { GoMap(); });
}

// ---- The count -----------------------------------------------------------------------------

void LevelCompletedPopup::ShowAdDelay(float delay) {
  // Nine times in ten; the facade's own rules may still show nothing.
  const int r = GetEngine().Rand().Range(0, 10);
  if (r <= 0) return;
  // Captures nothing from the popup and looks the manager up when it runs, so a delayed call needs
  // no member of this screen.
  auto show = [] {
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitial();
  };
  if (delay > 0.0f)
    Invoke("ShowInterstitial", delay, show);
  else
    show();
}

// Lands each star whose target the value has reached and that has not landed yet. One call can
// land several: with targets 100, 200 and 300, a jump to 250 lands the first two. The caller keeps
// `shown` for the whole count, which stops later steps from replaying a star.
void LevelCompletedPopup::LandStars(int value, bool shown[3]) {
  GameObject* stars[] = {_winStar1, _winStar2, _winStar3};
  for (int s = 0; s < 3; ++s) {
    if (shown[s] || value < _targets[s]) continue;
    shown[s] = true;
    if (stars[s]) UiKit::PopIn(*stars[s]);
    // Without sound the star has still been marked and shown; only its tune is skipped.
    if (!_sound) continue;
    if (s == 0) _sound->PlayStar1();
    if (s == 1) _sound->PlayStar2();
    if (s == 2) _sound->PlayStar3();
  }
}

Routine LevelCompletedPopup::ScoreRun(float stepTime) {
  _winScore->Text = "0";
  co_await WaitSeconds{0.35f};
  if (AdsManager* ads = AdsManager::Instance()) ads->ShowBanner();
  co_await WaitSeconds{0.15f};
  co_await WaitSeconds{0.3f};
  const int score = _result.Score;
  // A step is 4% of the score, rounded down, which keeps the count near 26 steps for large scores:
  // 1030 gives steps of 41, ending at 1025. Below 25 the product rounds to 0, so the minimum of 1
  // is what keeps the loop moving.
  const int increase = std::max(1, static_cast<int>(std::floor(score * 0.04)));
  bool shown[3] = {false, false, false};
  // Starts at 0, so a target of 0 lands on the first step, even for a score of 0.
  for (int i = 0; i <= score; i += increase) {
    co_await WaitSeconds{stepTime};
    _winScore->Text = FormatN0(i);
    LandStars(i, shown);
  }
  // The steps may stop short of the score: a target between the last step and the score is
  // still earned.
  _winScore->Text = FormatN0(score);
  // For a score of 1030 counted to 1025, a third target of 1028 lands here.
  LandStars(score, shown);
}

// ---- Buttons -------------------------------------------------------------------------------

void LevelCompletedPopup::Click() {
  if (_sound) _sound->PlayClick();
}

void LevelCompletedPopup::NextLevel() {
  if (_leaving || IsClosing()) return;
  Click();
  // With SkipMapUntilLvl at 5, winning level 4 goes straight into the next game and winning level
  // 5 goes to the map.
  if (_result.Level >= _switches.SkipMapUntilLvl) {
    LeaveTo("Map");
    return;
  }
  LeaveTo("Game");  // "CurrentLevel" was advanced by the win
}

void LevelCompletedPopup::RetryLevel() {
  if (_leaving || IsClosing()) return;
  // The win already moved "CurrentLevel" on, so it is taken back before the scene loads. The guard
  // above keeps a second tap from rewinding twice.
  if (GameManager* game = _game.Get()) game->RewindCurrentLevel();
  Click();
  LeaveTo("Game");
}

void LevelCompletedPopup::GoMap() {
  if (_leaving || IsClosing()) return;
  Click();
  LeaveTo("Map");
}

void LevelCompletedPopup::LeaveTo(const char* scene) {
  // Set before the fade begins, so taps made while it runs are turned away by the handlers'
  // guards.
  _leaving = true;
  Popup::LeaveTo(_fader.Get(), scene);
}

// ---- What it shows -------------------------------------------------------------------------

bool LevelCompletedPopup::WinStarShown(int star) const {
  // Any number outside 1 to 3 picks no star and reads as not shown.
  GameObject* s = star == 1 ? _winStar1 : star == 2 ? _winStar2 : star == 3 ? _winStar3 : nullptr;
  return s && s->ActiveSelf();
}

const std::string& LevelCompletedPopup::WinScoreText() const { return _winScore->Text; }

// Reports the unlock hint alone, not the one TasksWinHint adds to the same area.
bool LevelCompletedPopup::TasksHintShown() const { return _missionUnlockHolder && _missionUnlockHolder->ActiveSelf(); }

}  // namespace bw
