#include "game/popups/Popup.h"

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/UiBackHandler.h"
#include "engine/ui/UiGroup.h"
#include "game/popups/PopupService.h"
#include "game/ui/SceneFader.h"

namespace bw {

void Popup::OnCreated() { _animator = Object().GetComponent<Animator>(); }

void Popup::OnStart() {
  auto actions = onOpen;  // an action may add more
  for (auto& action : actions)
    if (action) action();
  // Depth has no meaning on our flat canvases: the view's x and y stay as laid out.
}

void Popup::PlayClip(const char* clip) {
  if (_animator && _animator->HasClip(clip)) _animator->Play(clip);
}

namespace {

void DisableBackHandlers(GameObject& o) {
  for (UiBackHandler* back : o.GetComponents<UiBackHandler>()) back->SetEnabled(false);
  for (GameObject* child : o.Children()) DisableBackHandlers(*child);
}

}  // namespace

void Popup::Close() {
  if (_closing) return;
  _closing = true;
  auto actions = onClose;
  for (auto& action : actions)
    if (action) action();
  ReportClosed();
  if (!_animator) {
    Object().Destroy();
    return;
  }
  // The view takes no more taps while it animates out; what lies below may be tapped at once,
  // and the back key goes where it would with the popup gone.
  if (auto* group = Object().GetComponent<UiGroup>()) {
    group->Interactable = false;
    group->BlocksRaycasts = false;
  }
  DisableBackHandlers(Object());
  StartRoutine(DestroyPopup(CloseSeconds));
  _animator->Play(CloseClip);
}

void Popup::LeaveTo(SceneFader* fader, const std::string& scene) {
  Engine& engine = GetEngine();
  Ref<Popup> self(this);
  auto load = [&engine, self, scene] {
    if (Popup* popup = self.Get()) popup->Close();
    engine.LoadScene(scene);
  };
  if (fader) {
    fader->FadeOut(load);
    return;
  }
  Log::Info("No scene fader here; loading \"{}\" without a fade", scene);
  load();
}

Routine Popup::DestroyPopup(float time) {
  co_await WaitSeconds{time};
  Object().Destroy();
}

void Popup::ReportClosed() {
  if (_reported) return;
  _reported = true;
  if (PopupService* service = ParentScene.Get()) service->ClosePopup(PopupType);
}

void Popup::OnDestroyed() { ReportClosed(); }

}  // namespace bw
