#pragma once
// The base of widgets that take the pointer (buttons, toggles, sliders, scroll views). UiSystem
// gives the press to the nearest interactable handler above the top-most raycast target
// under the pointer, then sends it the rest of that gesture (it has captured the pointer).

#include "engine/Component.h"
#include "engine/input/Input.h"

namespace bw {

class UiPointerHandler : public Component {
 public:
  bool Interactable = true;
  // The screen's main action: the focus goes here first when a keyboard or gamepad player
  // comes to the screen (else to its largest widget).
  bool PreferredFocus = false;

  // Active, enabled, Interactable and no UiGroup above says otherwise.
  bool IsInteractable() const;

  // Down/Move/Up of one gesture, device pixels. Up may be outside the widget.
  virtual void OnPointerDown(const PointerEvent& e) = 0;
  virtual void OnPointerMove(const PointerEvent& /*e*/) {}
  virtual void OnPointerUp(const PointerEvent& e) = 0;
  // The gesture was taken away (a drag handed to a scroll view, the pointer left the window,
  // the widget went inactive): forget the press without acting on it.
  virtual void OnPointerCancel() = 0;
  // True: a drag that starts on this widget inside a scroll view scrolls the view instead.
  virtual bool HandsDragToScroll() const { return true; }
  virtual const char* Kind() const = 0;  // "button", "toggle", "slider", "scroll"
};

}  // namespace bw
