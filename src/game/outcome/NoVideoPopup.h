#pragma once
// "No video right now": opened when the player asks for a rewarded video and none is ready.
// It only says so; its buttons and the back key close it.

#include "game/popups/Popup.h"

namespace bw {

class PopupTemplates;
class UiButton;

class NoVideoPopup final : public Popup {
 public:
  static constexpr const char* Path = "Popups/NoVideo";
  static void Register(PopupTemplates& templates);

  UiButton* _okButton = nullptr;
  UiButton* _closeButton = nullptr;

 protected:
  void OnStart() override;
};

}  // namespace bw
