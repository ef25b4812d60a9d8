#pragma once
// The map screen's controller (scene "Map"): the level list (rows of four buttons with their
// stars), the current level highlighted and scrolled to, the big play button, the settings
// panel (sound, music, version, back to the start screen, rate the game), the level list
// sliding aside while a popup or the settings are up, and the popups the map opens by itself
// on entry (the level select for the next level after a win, the daily bonus, the
// welcome-back gift after an absence).
//
// Keys (plain store, int): "CurrentLevel" and "LastLevel" (read; "LastLevel" raised to
// "CurrentLevel" when lower), "1" (set to 1 at entry when 0: level 1 is always open),
// "TargetLevel1" (30 for a new player when 0), "SoundOn"/"MusicOn" (the switches' faces),
// "rateus" (1 once the player chose to rate the game; the store page then opens).

#include <string>

#include "engine/Component.h"
#include "engine/Container.h"
#include "engine/Subscription.h"
#include "engine/Tween.h"
#include "game/level/GameStateController.h"
#include "game/popups/PopupType.h"

namespace bw {

class DailyBonus;
class GameObject;
class IGameEconomyService;
class IKeyValueStore;
class IPopupService;
class Level;
class PopupTemplates;
struct PopupsSettings;
class RecyclingListView;
class SceneFader;
class UiButton;
class UiToggle;
class UiImage;
class UiText;

class MapManager final : public Component {
 public:
  using Dependencies =
      Deps<IKeyValueStore, IPopupService, IGameEconomyService, PopupTemplates, PopupsSettings, GameStateController>;
  MapManager(IKeyValueStore& store, IPopupService& popupService, IGameEconomyService& gameEconomyService,
             PopupTemplates& templates, PopupsSettings& popupsSettings, GameStateController& switches);

  static constexpr int DAILY_BONUS_UNLOCK_LEVEL = 6;
  static constexpr int NewPlayerMovesLevel1 = 30;  // the moves of level 1
  static constexpr float ShowLevelsSeconds = 0.4f, HideLevelsSeconds = 0.35f;
  static constexpr float LevelsHiddenX = 1200.0f;  // reference units: off the screen's right edge
  static constexpr float JumpSeconds = 0.1f;

  // Pictures (paths under data/).
  std::string star = "art/ui/star.svg";
  std::string starempty = "art/ui/star_slot.svg";
  std::string lockLevel = "art/ui/level_button_locked.svg";
  std::string levelUnlock = "art/ui/level_button.svg";
  std::string levelCurrent = "art/ui/level_button_current.svg";
  std::string _soundOn = "art/ui/icon_sound_on.svg";
  std::string _soundOff = "art/ui/icon_sound_off.svg";
  std::string _musicOn = "art/ui/icon_music_on.svg";
  std::string _musicOff = "art/ui/icon_music_off.svg";

  // Parts of the screen, set by the scene builder (not owned).
  GameObject* settings = nullptr;   // the settings panel (inactive while closed)
  GameObject* allLevels = nullptr;  // the level list, slid sideways
  UiButton* _soundButton = nullptr;
  UiButton* _musicButton = nullptr;
  UiText* _versionSettingsText = nullptr;
  UiButton* _playButton = nullptr;
  UiText* _playButtonText = nullptr;
  UiButton* _settingsButton = nullptr;  // opens the panel
  UiButton* _settingsClose = nullptr;   // closes it
  UiButton* _startButton = nullptr;     // back to the start screen
  UiButton* _rateButton = nullptr;
  UiToggle* _shareUsageToggle = nullptr;  // "Share usage data" (analytics)
  RecyclingListView* _levelsScrollView = nullptr;
  DailyBonus* _dailyBonus = nullptr;  // the daily-bonus button (not owned; may be null)
  int _numberItemsInRow = 4;
  std::string Version;  // "0.1.0": shown as "v0.1.0"

  int UserLevel = 1;  // highlighted and always clickable

  // Opens the level select for `level` (the play button, the entry rules).
  void OnClickLevels(int level);
  // A level button: its level becomes UserLevel, then the level select opens for it.
  void OnClickLevels(Level& button);
  void ShowLevels(bool state);
  void ShowCloseSettings();
  void SoundClick();
  void MusicClick();
  void GoToStart();
  void RateUs();
  // Offers the welcome-back gift after an absence (run once at entry, after the steps above).
  void CheckWelcomeBack();

  int RowCount() const;       // MaxLevel / per row + 3
  int EntryRow() const;       // the row jumped to at entry
  bool SettingsOpen() const;  // the panel shows

 protected:
  void OnStart() override;

 private:
  void CheckLevelReturnFromLevelComplete(int last);
  bool CanOpen(PopupType type) const;  // the kind has a view in this build of the game
  void SetSwitchFace(UiButton* button, const std::string& image);

  IKeyValueStore& _store;
  IPopupService& _popupService;
  IGameEconomyService& _gameEconomyService;
  PopupTemplates& _templates;
  PopupsSettings& _popupsSettings;
  GameStateController& _switches;
  SceneFader* _sceneFader = nullptr;
  Tween _slide;
  SubscriptionBag _subscriptions;
};

}  // namespace bw
