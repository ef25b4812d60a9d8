#pragma once
// The base of every popup view. The popup service creates the view, sets ParentScene and
// PopupType, and calls the opener's callback; the view's first frame runs onOpen; Close()
// runs onClose, tells the service the kind is no longer open and plays the "Close" clip of
// the view's Animator (the object goes 0.5 s later), or destroys the view at once without one.
//
// A view that goes away without Close() (its scene is unloaded, say) still tells the service,
// so its kind never stays counted as open.

#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Lifetime.h"
#include "engine/Routine.h"
#include "engine/Subscription.h"
#include "game/popups/PopupType.h"

namespace bw {

class Animator;
class PopupService;
class SceneFader;

class Popup : public Component {
 public:
  static constexpr float CloseSeconds = 0.5f;
  static constexpr const char* CloseClip = "Close";

  Ref<PopupService> ParentScene;  // empty for a view placed by hand
  bw::PopupType PopupType = bw::PopupType::Settings;

  // Events: actions run in order; code may add more (openers learn of the close this way).
  std::vector<std::function<void()>> onOpen;
  std::vector<std::function<void()>> onClose;

  void Close();  // not overridable; a second call while closing does nothing
  bool IsClosing() const { return _closing; }
  Animator* GetAnimator() const { return _animator; }

  // Plays a clip of the view's Animator ("Hide" steps the popup aside, "Show" brings it back);
  // nothing without one.
  void PlayClip(const char* clip);

  // Leaves the screen for another scene: fades out with the scene's fader (at once without
  // one), then closes the view and loads the scene.
  void LeaveTo(SceneFader* fader, const std::string& scene);

 protected:
  void OnCreated() override;  // derived handlers call the base first
  void OnStart() override;    // likewise
  void OnDestroyed() override;
  virtual Routine DestroyPopup(float time);

  SubscriptionBag _subscriptions;  // button listeners and the like, for the view's life

 private:
  Animator* _animator = nullptr;
  bool _closing = false;
  bool _reported = false;  // the service has been told this kind closed
  void ReportClosed();
};

}  // namespace bw
