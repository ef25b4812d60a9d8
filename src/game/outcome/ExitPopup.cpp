/*
 * Asks before leaving the scene, using one panel that is built once and then switched on and off.
 * Create builds the widgets and hands their pointers to the component; OnStart hides the panel and
 * subscribes the two buttons and the back key. From there OpenPopup and Stay swap the panel in and
 * out, and a pending HidePanel call marks a panel that is still visible but already closing.
 */
#include "game/outcome/ExitPopup.h"

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiGroup.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/popups/IPopupService.h"
#include "game/popups/Popup.h"
#include "game/popups/PopupFrame.h"
#include "game/popups/PopupTemplates.h"
#include "game/sound/SoundManager.h"
#include "game/ui/SceneFader.h"
#include "game/ui/UiKit.h"

namespace bw {

namespace {
constexpr const char* HideCall = "HidePanel";
constexpr float HideSeconds = 0.25f;

void Click(Engine& engine) {
  if (SoundManager* sound = SoundManager::Of(engine)) sound->PlayClick();
}
}  // namespace

ExitPopup::ExitPopup(IPopupService& popupService, Input& input) : _popupService(popupService), _input(input) {}

// The scene type is written bw::Scene because the string member Scene hides the class name here.
ExitPopup& ExitPopup::Create(Engine& engine, bw::Scene& scene) {
  GameObject& canvas = engine.CreateObject("ExitCanvas");
  canvas.AddComponent<UiCanvas>().SortingOrder = CanvasSortingOrder;
  PopupBuild build{engine, scene.Services(), canvas};
  PopupFrame f = PopupFrame::Create(build, "Exit", {860, 640}, "Quit?");

  UiRect& body = UiKit::AddRect(engine, "ExitText", *f.Panel).PlaceFromTopLeft(70, 170, {720, 160});
  UiText& text = UiKit::AddText(body.Object(), "Leave the game?", 56, UiKit::TextDark);
  text.Bold = true;
  UiButton& stay = UiKit::AddButton(engine, "ExitStay", *f.Panel, "green", "Stay", 60, 400, 350);
  UiButton& quit = UiKit::AddButton(engine, "ExitQuit", *f.Panel, "orange", "Quit", 450, 400, 350);

  auto& exit = canvas.AddInjectedComponent<ExitPopup>(scene.Services());
  // OnStart uses both button pointers unchecked, so they must be set before it runs.
  exit._popup = f.Root;
  exit._stayButton = &stay;
  exit._quitButton = &quit;
  f.OnBack([&exit] { exit.Stay(); });
  return exit;
}

void ExitPopup::OnStart() {
  if (_popup) _popup->SetActive(false);
  _subscriptions += _stayButton->OnClick.Subscribe([this](const UiClick&) {
    Click(GetEngine());
    Stay();
  });
  _subscriptions += _quitButton->OnClick.Subscribe([this](const UiClick&) {
    Click(GetEngine());
    Quit();
  });
  // Only presses that no popup took reach here; a popup that is opening has no view yet to
  // take the key, so the service is asked as well.
  _subscriptions += _input.SubscribeBack([this] {
    if (_popupService.HasPopupOpen() || IsShown()) return false;
    OpenPopup();
    return true;
  });
}

// For 0.25 s after Stay the object is still active, yet the pending call makes this false, so a
// second Stay is ignored and the back key can reopen the panel.
bool ExitPopup::IsShown() const { return _popup && _popup->ActiveSelf() && !IsInvoking(HideCall); }

void ExitPopup::OpenPopup() {
  if (!_popup) return;
  // Without this, reopening within 0.25 s of Stay would let the old delayed call switch the new
  // panel off.
  CancelInvoke(HideCall);
  _popup->SetActive(true);
  if (auto* animator = _popup->GetComponent<Animator>()) animator->Play(PopupFrame::OpenClip);
  if (ShowLevels) ShowLevels(false);
}

void ExitPopup::Stay() {
  if (!IsShown()) return;
  if (auto* group = _popup->GetComponent<UiGroup>()) group->Interactable = false;
  if (auto* animator = _popup->GetComponent<Animator>()) animator->Play(Popup::CloseClip);
  // The object stays active while the close clip plays; the level buttons return at once, without
  // waiting for it.
  Invoke(HideCall, HideSeconds, [this] {
    if (_popup) _popup->SetActive(false);
  });
  if (ShowLevels) ShowLevels(true);
}

void ExitPopup::Quit() {
  // This compares the text of the member string; with the default "Map" the scene is loaded
  // instead.
  if (Scene == ExitScene) {
    GetEngine().Quit();
    return;
  }
  GetEngine().LoadScene(Scene);
}

}  // namespace bw
