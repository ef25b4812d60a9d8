/*
 * Builds the pause card as a popup template and connects its five buttons. Register creates the
 * widgets and picks the switch faces from the stored settings; OnStart then subscribes the
 * handlers. Resume gives the level back to GameManager and closes, while Retry and Map set
 * _leaving and go through the base popup's scene change. The two switches leave the popup open and
 * only change the setting and its picture.
 */
#include "game/hud/PausePopup.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/level/GameManager.h"
#include "game/popups/PopupFrame.h"
#include "game/popups/PopupTemplates.h"
#include "game/sound/SoundManager.h"
#include "game/ui/SceneFader.h"
#include "game/ui/UiKit.h"
#include "platform/IKeyValueStore.h"

namespace bw {

namespace {

// A round switch with its caption below (sound, music).
UiButton& AddSwitch(Engine& engine, GameObject& card, const std::string& name, const std::string& caption,
                    float centreX, float top, UiImage** icon) {
  // The holder is 220 wide, so subtracting 110 centres it on centreX. Centres 270 and 550 leave
  // 160 free at each side of the 820-wide card.
  UiRect& holder = UiKit::AddRect(engine, name + "Holder", card).PlaceFromTopLeft(centreX - 110, top, {220, 250});
  UiButton& button = UiKit::AddIconButton(engine, name, holder.Object(), "badge_round", {0.5f, 1}, {0, -90}, 180);
  // The icon gets no picture here; it is handed back through `icon`, which must not be null, and
  // Register chooses the face.
  UiRect& iconRect = UiKit::AddRect(engine, name + "Icon", button.Object()).Stretch(34);
  *icon = &UiKit::AddImage(iconRect.Object(), "", false);
  (*icon)->PreserveAspect = true;
  UiRect& text = UiKit::AddRect(engine, name + "Caption", holder.Object()).PlaceFromTopLeft(0, 190, {220, 56});
  UiText& t = UiKit::AddText(text.Object(), caption, 38, UiKit::TextDark);
  t.Bold = true;
  return button;
}

}  // namespace

PausePopup::PausePopup(IKeyValueStore& store, GameManager* game, SoundManager* sound, SceneFader* fader)
    : _store(store), _game(game), _sound(sound), _fader(fader) {}

void PausePopup::Register(PopupTemplates& templates) {
  templates.Register(Path, [](const PopupBuild& b) -> Popup& {
    Engine& engine = b.GetEngine;
    PopupFrame f = PopupFrame::Create(b, "Pause", {820, 980}, "Paused");
    GameObject& panel = *f.Panel;
    Container& s = b.Services;
    auto& popup = f.Root->AddInjectedComponent<PausePopup>(s, s.TryResolve<GameManager>(), s.TryResolve<SoundManager>(),
                                                           s.TryResolve<SceneFader>());
    popup._resumeButton = &UiKit::AddButton(engine, "PauseResume", panel, "green", "Resume", 150, 130, 520);
    popup._soundButton = &AddSwitch(engine, panel, "PauseSound", "Sound", 270, 360, &popup._soundIcon);
    popup._musicButton = &AddSwitch(engine, panel, "PauseMusic", "Music", 550, 360, &popup._musicIcon);
    popup._retryButton = &UiKit::AddButton(engine, "PauseRetry", panel, "blue", "Retry", 70, 700, 320);
    popup._mapButton = &UiKit::AddButton(engine, "PauseMap", panel, "orange", "Map", 430, 700, 320);
    // Needs both the popup, which holds the store and the picture paths, and the icons that
    // AddSwitch has just handed back.
    popup._soundIcon->Image = popup.FaceFor(SoundManager::SoundKey, popup._soundOn, popup._soundOff);
    popup._musicIcon->Image = popup.FaceFor(SoundManager::MusicKey, popup._musicOn, popup._musicOff);
    f.OnBack([&popup] { popup.OnClickResume(); });  // the second press of the back key resumes
    return popup;
  });
}

// Uses the button pointers unchecked, so the template must have filled them before the first
// frame.
void PausePopup::OnStart() {
  Popup::OnStart();
  _subscriptions += _resumeButton->OnClick.Subscribe([this](const UiClick&) { OnClickResume(); });
  _subscriptions += _soundButton->OnClick.Subscribe([this](const UiClick&) { OnClickSound(); });
  _subscriptions += _musicButton->OnClick.Subscribe([this](const UiClick&) { OnClickMusic(); });
  _subscriptions += _retryButton->OnClick.Subscribe([this](const UiClick&) { OnClickRetry(); });
  _subscriptions += _mapButton->OnClick.Subscribe([this](const UiClick&) { OnClickMap(); });
}

// The stored value means "off": 0 gives the on face, anything else the off face. It returns a
// reference to one of its arguments, so pass strings that outlive the result, as the popup's own
// fields do.
const std::string& PausePopup::FaceFor(const char* offKey, const std::string& on, const std::string& off) const {
  return _store.GetInt(offKey) != 0 ? off : on;
}

void PausePopup::Click() {
  if (_sound) _sound->PlayClick();
}

void PausePopup::OnClickResume() {
  // Shared by the button and the back key; once the popup is closing or leaving, neither can
  // resume the level again.
  if (_leaving || IsClosing()) return;
  Click();
  if (GameManager* game = _game.Get()) game->Resume(ResumeDelay);
  Close();
}

void PausePopup::OnClickRetry() {
  if (_leaving || IsClosing()) return;
  Click();
  LeaveTo("Game");  // the level starts again
}

void PausePopup::OnClickMap() {
  if (_leaving || IsClosing()) return;
  Click();
  LeaveTo("Map");
}

void PausePopup::OnClickSound() {
  if (!_sound) return;
  // The face follows the state the manager returns instead of flipping the old picture, so the two
  // cannot drift apart here.
  const bool on = _sound->SoundOnOff();
  if (_soundIcon) _soundIcon->Image = on ? _soundOn : _soundOff;
}

void PausePopup::OnClickMusic() {
  if (!_sound) return;
  const bool on = _sound->MusicOnOff();
  if (_musicIcon) _musicIcon->Image = on ? _musicOn : _musicOff;
}

void PausePopup::LeaveTo(const char* scene) {
  // Set first, so a second tap during the fade cannot start another scene change.
  _leaving = true;
  // The qualifier is required: this class's one-argument LeaveTo hides the base version.
  Popup::LeaveTo(_fader.Get(), scene);
}

}  // namespace bw
