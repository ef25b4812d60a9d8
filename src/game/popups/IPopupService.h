#pragma once
// What the game uses to open popups: open by kind, ask whether any is open, and the popup
// canvas's camera. Bound in each scene that has a popup canvas (PopupService).
//
//   popups.OpenPopup<TryToContinuePopup>(PopupType::TryToContinue,
//                                        [fail](TryToContinuePopup& p) { p.Setup(fail); });

#include <functional>

#include "engine/Log.h"
#include "game/popups/PopupType.h"

namespace bw {

class Camera;
class Popup;

class IPopupService {
 public:
  virtual ~IPopupService() = default;

  // Starts one open request. onOpened (may be empty) runs once with the view, after its
  // creation and before its first frame. T is Popup or a class derived from it; a view that
  // is not a T is logged and onOpened is not called.
  template <class T>
  void OpenPopup(PopupType popupType, std::function<void(T&)> onOpened = {}) {
    if (!onOpened) {
      OpenPopupView(popupType, {});
      return;
    }
    OpenPopupView(popupType, [popupType, onOpened = std::move(onOpened)](Popup& view) {
      if (T* typed = dynamic_cast<T*>(&view)) {
        onOpened(*typed);
      } else {
        Log::Error("Popup {} opened a view of another class than its caller expects", EnumName(popupType));
      }
    });
  }

  virtual bool HasPopupOpen() const = 0;
  virtual bool IsOpen(PopupType type) const = 0;  // counted as open (on the stack)
  virtual Camera* Cam() const = 0;                // may be null

 protected:
  virtual void OpenPopupView(PopupType popupType, std::function<void(Popup&)> onOpened) = 0;
};

}  // namespace bw
