/*
 * Runs the map screen: it settles the current level, wires the buttons, and decides which popups
 * open on entry. OnStart does this once in a fixed order, because the list, the play button and
 * the entry popups depend on the level worked out first. Opening a level goes through
 * OnClickLevels, which slides the list away and brings it back when the popup closes. One-shot
 * flags in the shared GameStateController tell the map where the player came from.
 */
#include "game/map/MapManager.h"
#include "game/app/PlayerProgress.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Tweens.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "engine/ui/UiToggle.h"
#include "game/ads/AdsManager.h"
#include "game/economy/IGameEconomyService.h"
#include "game/economy/TasksEconomy.h"
#include "game/economy/WelcomeBackEconomy.h"
#include "game/hud/StorePage.h"
#include "game/level/GameStateController.h"
#include "game/live/AnalyticsManager.h"
#include "game/map/Level.h"
#include "game/map/RecyclingListView.h"
#include "game/map/SelectLevelPopup.h"
#include "game/popups/IPopupService.h"
#include "game/popups/Popup.h"
#include "game/popups/PopupTemplates.h"
#include "game/popups/PopupsSettings.h"
#include "game/rewards/DailyBonus.h"
#include "game/rewards/WelcomeBackGift.h"
#include "game/rewards/WelcomeBackPopup.h"
#include "game/sound/SoundManager.h"
#include "game/ui/SceneFader.h"
#include "platform/IKeyValueStore.h"
#include "platform/IStorePageOpener.h"

namespace bw {

namespace {
void Click(Engine& engine) {
  if (SoundManager* sound = SoundManager::Of(engine)) sound->PlayClick();
}
}  // namespace

MapManager::MapManager(IKeyValueStore& store, IPopupService& popupService, IGameEconomyService& gameEconomyService,
                       PopupTemplates& templates, PopupsSettings& popupsSettings, GameStateController& switches)
    : _store(store),
      _popupService(popupService),
      _gameEconomyService(gameEconomyService),
      _templates(templates),
      _popupsSettings(popupsSettings),
      _switches(switches) {}

// The division drops the remainder and three rows are added: a MaxLevel of 100 with four per row
// gives 28. The lower bound of 1 keeps a zero row size from dividing by zero.
int MapManager::RowCount() const { return GameStateController::MaxLevel / std::max(1, _numberItemsInRow) + 3; }

// Counts rows from 0 and stops two rows before the current level's own. With four per row, level
// 13 is in row 3 and gives 1; levels 1 to 12 give 0.
int MapManager::EntryRow() const { return std::max(0, (UserLevel - 1) / std::max(1, _numberItemsInRow) - 2); }

void MapManager::OnStart() {
  // Stays null when the scene has no fader; the map then appears and leaves without a fade.
  _sceneFader = GetEngine().CurrentScene().Services().TryResolve<SceneFader>();

  // Which level is current: the furthest reached, never behind the one last chosen.
  PlayerProgress progress(_store);
  const int current = progress.CurrentLevel();
  int last = progress.LastLevel();
  // With a current level of 8 and a last level of 5, 8 is stored and used from here on.
  if (last < current) {
    progress.SetLastLevel(current);
    last = current;
  }
  // Remembers the value before 0 becomes 1, so an empty record and a record at level 1 both get
  // the first-level setup below.
  const int stored = last;
  if (last == 0) last = 1;
  if (stored == 0 || stored == 1) {
    progress.Reach(1);
    // Written only while 0, so a move count already stored is kept.
    if (last == 1 && _store.GetInt("TargetLevel1") == 0) _store.SetInt("TargetLevel1", NewPlayerMovesLevel1);
  }
  UserLevel = last;

  if (_levelsScrollView) {
    _levelsScrollView->Refresh();  // the rows were filled before the current level was known
    _levelsScrollView->JumpTo(EntryRow(), JumpSeconds);
  }

  // The label and the click handler both use the level fixed at entry. Choosing another level
  // button changes UserLevel but not what the play button opens.
  if (_playButtonText) _playButtonText->Text = "LEVEL " + std::to_string(last);
  if (_playButton)
    _subscriptions += _playButton->OnClick.Subscribe([this, last](const UiClick&) { OnClickLevels(last); });
  if (_settingsButton)
    _subscriptions += _settingsButton->OnClick.Subscribe([this](const UiClick&) { ShowCloseSettings(); });
  if (_settingsClose)
    _subscriptions += _settingsClose->OnClick.Subscribe([this](const UiClick&) { ShowCloseSettings(); });
  if (_soundButton) _subscriptions += _soundButton->OnClick.Subscribe([this](const UiClick&) { SoundClick(); });
  if (_musicButton) _subscriptions += _musicButton->OnClick.Subscribe([this](const UiClick&) { MusicClick(); });
  if (_startButton) _subscriptions += _startButton->OnClick.Subscribe([this](const UiClick&) { GoToStart(); });
  if (_rateButton) _subscriptions += _rateButton->OnClick.Subscribe([this](const UiClick&) { RateUs(); });
  if (_shareUsageToggle) {
    // Set before subscribing, so showing the saved choice neither plays a click nor writes it
    // back.
    _shareUsageToggle->IsOn = AnalyticsManager::ShareUsageData(_store);
    _subscriptions += _shareUsageToggle->IsOn.SubscribeChanges([this](const bool& on) {
      // With no analytics manager running, the choice goes straight to the store as 1 or 0.
      if (AnalyticsManager* analytics = AnalyticsManager::Instance())
        analytics->SetShareUsageData(on);
      else
        _store.SetInt(AnalyticsManager::ShareUsageDataKey, on ? 1 : 0);
      Click(GetEngine());
    });
  }

  if (_switches.IsReturnFromStart) {
    // Cleared as soon as it is seen, so the next entry does not act on the same return again.
    _switches.IsReturnFromStart = false;
    // Back from the loading screen: from level 7 on the daily bonus opens when it is ready.
    if (UserLevel > DAILY_BONUS_UNLOCK_LEVEL && _dailyBonus) _dailyBonus->TryToShowDailyBonus();
  }
  CheckLevelReturnFromLevelComplete(last);

  // The stored numbers are inverted: 0 shows the on picture, any other value the off one.
  SetSwitchFace(_soundButton, _store.GetInt(SoundManager::SoundKey) != 0 ? _soundOff : _soundOn);
  SetSwitchFace(_musicButton, _store.GetInt(SoundManager::MusicKey) != 0 ? _musicOff : _musicOn);

  if (AdsManager* ads = AdsManager::Instance()) ads->HideBanner();
  if (_sceneFader) _sceneFader->FadeIn();
  CheckWelcomeBack();
}

// Opens the gift only when the scene has its economy, the popup has a view and Check returns a
// bundle. The view is tested before Check, so no bundle is worked out that could not be shown.
void MapManager::CheckWelcomeBack() {
  const WelcomeBackEconomy* economy = GetEngine().CurrentScene().Services().TryResolve<WelcomeBackEconomy>();
  if (!economy || !CanOpen(PopupType::WelcomeBack)) return;
  std::optional<std::vector<RewardData>> bundle = WelcomeBackGift(_store, GetEngine().DeviceClock(), *economy).Check();
  if (!bundle) return;
  // The bundle is copied into the callback, which must not depend on this function's locals if the
  // popup opens later.
  _popupService.OpenPopup<WelcomeBackPopup>(PopupType::WelcomeBack,
                                            [bundle = *bundle](WelcomeBackPopup& popup) { popup.Setup(bundle); });
}

// At most one branch runs. The tasks test comes first, so it wins over the daily bonus if
// UnlockAtLevel is also 6. The stored last level picks the branch, while the argument is the level
// to open.
void MapManager::CheckLevelReturnFromLevelComplete(int last) {
  if (!_switches.IsReturnFromLevelComplete) return;
  const int reached = PlayerProgress(_store).LastLevel();
  _switches.IsReturnFromLevelComplete = false;

  const TasksEconomy* tasks = _gameEconomyService.GetEconomy<TasksEconomy>();
  if (tasks && reached == tasks->UnlockAtLevel) {
    // The tasks popup introduces the missions; the level select is asked for in the same
    // moment and the popup service puts them in order. Without the tasks popup in this
    // build the level select opens alone.
    if (CanOpen(PopupType::Tasks)) {
      // The popup's callback can outlive the map, so it holds a Ref and tests it before use.
      Ref<MapManager> self(this);
      _popupService.OpenPopup<Popup>(PopupType::Tasks, [self, last](Popup&) {
        if (self) self->OnClickLevels(last);
      });
    } else {
      OnClickLevels(last);
    }
  } else if (reached == DAILY_BONUS_UNLOCK_LEVEL) {
    // The daily bonus is introduced here; the level select follows when it closes. Without
    // the daily-bonus popup in this build the level select opens at once.
    if (CanOpen(PopupType::DailyBonus)) {
      Ref<MapManager> self(this);
      _popupService.OpenPopup<Popup>(PopupType::DailyBonus, [self, last](Popup& popup) {
        popup.onClose.push_back([self, last] {
          if (self) self->OnClickLevels(last);
        });
      });
    } else {
      OnClickLevels(last);
    }
  } else if (reached < 10 || reached % 5 != 0) {
    // Unless the tasks branch took it, a reached level of 9, 11 or 14 opens the level select,
    // while 10 or 15 does not.
    OnClickLevels(last);
  }
  // From level 10 on, every fifth level opens nothing by itself.
}

// Needs both a settings row for the kind and a template at that row's path; either one alone is
// not enough.
bool MapManager::CanOpen(PopupType type) const {
  const PopupPriority* row = _popupsSettings.Find(type);
  return row && _templates.Has(row->Path);
}

void MapManager::OnClickLevels(int level) {
  Click(GetEngine());
  // Checked before the list is hidden: the popup's close is what brings the list back, so hiding
  // it without a popup would leave it off screen.
  if (!CanOpen(PopupType::LevelSelected)) {
    Log::Error("Map: no level select view; level {} not opened", level);
    return;
  }
  ShowLevels(false);
  Ref<MapManager> self(this);
  _popupService.OpenPopup<SelectLevelPopup>(PopupType::LevelSelected, [self, level](SelectLevelPopup& popup) {
    popup.Setup(level);
    // Registered when the popup is set up, so the list returns however late the popup closes.
    popup.onClose.push_back([self] {
      if (self) self->ShowLevels(true);
    });
  });
}

void MapManager::OnClickLevels(Level& button) {
  // Level::SetLevel compares against UserLevel, so rows filled after this draw the chosen level as
  // the current one.
  UserLevel = button.LevelNumber;
  OnClickLevels(UserLevel);
}

void MapManager::ShowLevels(bool state) {
  if (!allLevels) return;
  // Ends a slide still under way, so two tweens do not pull the list in different directions. The
  // new one starts from wherever the list is and keeps its height.
  _slide.Kill();
  const float y = allLevels->LocalPosition().y;
  _slide =
      Tweens::LocalMove(*allLevels, {state ? 0.0f : LevelsHiddenX, y}, state ? ShowLevelsSeconds : HideLevelsSeconds);
}

bool MapManager::SettingsOpen() const { return settings && settings->ActiveSelf(); }

// One toggle serves the settings button, the close button and the back key. The panel's active
// state is the only record of whether it is open, and the list moves the opposite way.
void MapManager::ShowCloseSettings() {
  Click(GetEngine());
  if (!settings) return;
  if (!settings->ActiveSelf()) {
    if (_versionSettingsText) _versionSettingsText->Text = "v" + Version;
    settings->SetActive(true);
    ShowLevels(false);
  } else {
    settings->SetActive(false);
    ShowLevels(true);
  }
}

void MapManager::SetSwitchFace(UiButton* button, const std::string& image) {
  if (!button) return;
  if (UiImage* face = button->TargetImage()) face->Image = image;
}

void MapManager::SoundClick() {
  if (SoundManager* sound = SoundManager::Of(GetEngine()))
    SetSwitchFace(_soundButton, sound->SoundOnOff() ? _soundOn : _soundOff);
  Click(GetEngine());
}

void MapManager::MusicClick() {
  if (SoundManager* sound = SoundManager::Of(GetEngine()))
    SetSwitchFace(_musicButton, sound->MusicOnOff() ? _musicOn : _musicOff);
  Click(GetEngine());
}

void MapManager::GoToStart() {
  Engine& engine = GetEngine();
  // The scene loads only when the fade-out calls back. The callback holds the engine and not the
  // map, so it needs nothing from this object.
  if (_sceneFader)
    _sceneFader->FadeOut([&engine] { engine.LoadScene("Start"); });
  else
    engine.LoadScene("Start");
  Click(GetEngine());
}

void MapManager::RateUs() {
  Click(GetEngine());
  Container& services = GetEngine().CurrentScene().Services();
  // TryResolve gives pointers, so a service the scene lacks is passed on as null.
  StorePage::RateAndOpen(_store, services.TryResolve<Resources>(), services.TryResolve<IStorePageOpener>());
}

}  // namespace bw
