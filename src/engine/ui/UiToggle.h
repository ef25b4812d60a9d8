#pragma once
// An on/off switch: a click (press and release on it) flips IsOn. It shows the state with its
// checkmark child (active while on) and/or by swapping its target image.

#include <string>

#include "engine/Lifetime.h"
#include "engine/Math.h"
#include "engine/Observable.h"
#include "engine/Subscription.h"
#include "engine/ui/IUiLayout.h"
#include "engine/ui/UiPointerHandler.h"

namespace bw {

class GameObject;
class UiImage;

class UiToggle final : public UiPointerHandler, public IUiLayout {
 public:
  Observable<bool> IsOn{false};
  Ref<GameObject> Checkmark;  // shown while on; may be null
  Ref<UiImage> Target;        // shows the state; null = the UiImage on this object
  std::string OnImage;        // the target's image while on; "" = keep the target's own
  std::string OffImage;       // the target's image while off; "" = keep the target's own
  Color NormalColor{1.0f, 1.0f, 1.0f, 1.0f};
  Color PressedColor{0.85f, 0.85f, 0.88f, 1.0f};
  Color DisabledColor{0.78f, 0.78f, 0.8f, 0.8f};

  bool Pressed() const { return _held && _over; }
  UiImage* TargetImage() const;  // may be null

  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerMove(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;
  void OnPointerCancel() override;
  const char* Kind() const override { return "toggle"; }
  void ApplyLayout() override;  // checkmark and image for the current state

 protected:
  void OnStart() override { ApplyLayout(); }  // the look once the fields are set
  void OnCreated() override;
  void OnDisable() override;

 private:
  bool _held = false;
  bool _over = false;
  Subscription _onChanged;
};

}  // namespace bw
