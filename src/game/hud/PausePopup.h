#pragma once
// The pause screen over a level: resume (the back key too), the sound and music switches, a
// retry of the level and the way back to the map. Opened by the level's interface once the
// level's rules have paused the level; resuming hands the level back to the rules, which give
// it its state again half a second later. Retry and Map fade out and load their scene.
//
// Keys (plain store, int), through SoundManager: "SoundOn" and "MusicOn" (the OFF state) choose
// the switches' faces.

#include <string>

#include "engine/Container.h"
#include "engine/Lifetime.h"
#include "game/popups/Popup.h"

namespace bw {

class GameManager;
class IKeyValueStore;
class PopupTemplates;
class SceneFader;
class SoundManager;
class UiButton;
class UiImage;

class PausePopup final : public Popup {
 public:
  static constexpr const char* Path = "Popups/Pause";
  static constexpr float ResumeDelay = 0.5f;  // seconds before the level moves again
  static void Register(PopupTemplates& templates);

  using Dependencies = Deps<IKeyValueStore>;
  // game, sound and fader may be null (outside a level; silent; no fade before a scene loads).
  PausePopup(IKeyValueStore& store, GameManager* game, SoundManager* sound, SceneFader* fader);

  // Button handlers (wired on the first frame; public for tests and tools).
  void OnClickResume();
  void OnClickRetry();
  void OnClickMap();
  void OnClickSound();
  void OnClickMusic();

  // Set by the template (not owned; they live under the popup).
  UiButton* _resumeButton = nullptr;
  UiButton* _retryButton = nullptr;
  UiButton* _mapButton = nullptr;
  UiButton* _soundButton = nullptr;
  UiButton* _musicButton = nullptr;
  UiImage* _soundIcon = nullptr;  // shows _soundOn or _soundOff
  UiImage* _musicIcon = nullptr;
  std::string _soundOn = "art/ui/icon_sound_on.svg", _soundOff = "art/ui/icon_sound_off.svg";
  std::string _musicOn = "art/ui/icon_music_on.svg", _musicOff = "art/ui/icon_music_off.svg";

 protected:
  void OnStart() override;

 private:
  void Click();
  // A switch's face by its stored OFF state.
  const std::string& FaceFor(const char* offKey, const std::string& on, const std::string& off) const;
  void LeaveTo(const char* scene);  // fades out, then closes and loads the scene

  IKeyValueStore& _store;
  Ref<GameManager> _game;
  SoundManager* _sound;
  Ref<SceneFader> _fader;
  bool _leaving = false;  // a retry or map tap already started: later taps are ignored
};

}  // namespace bw
