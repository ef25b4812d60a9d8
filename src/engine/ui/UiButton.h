#pragma once
// A button: a click is a press and a release on it. While held it tints its target image and
// shrinks a little about its pivot; while not interactable it shows its disabled look.
//
//   auto& play = playObject.AddComponent<UiButton>();
//   bag += play.OnClick.Subscribe([&](const UiClick&) { StartLevel(); });

#include <cstdint>
#include <string>

#include "engine/Lifetime.h"
#include "engine/Math.h"
#include "engine/Observable.h"
#include "engine/ui/IUiLayout.h"
#include "engine/ui/UiClick.h"
#include "engine/ui/UiPointerHandler.h"

namespace bw {

class UiImage;

class UiButton final : public UiPointerHandler, public IUiLayout {
 public:
  Ref<UiImage> Target;  // shows the state; null = the UiImage on this object
  Color NormalColor{1.0f, 1.0f, 1.0f, 1.0f};
  Color PressedColor{0.82f, 0.82f, 0.86f, 1.0f};
  Color DisabledColor{0.78f, 0.78f, 0.8f, 0.9f};
  std::string DisabledImage;   // replaces the target's image while not interactable; "" = keep it
  float PressedScale = 0.94f;  // times the object's scale while held
  float PressSeconds = 0.06f;  // game time to shrink to PressedScale and to grow back

  Subject<UiClick> OnClick;

  bool Pressed() const { return _held && _over; }  // held down with the pointer over it
  UiImage* TargetImage() const;                    // may be null

  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerMove(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;
  void OnPointerCancel() override;
  const char* Kind() const override { return "button"; }
  void ApplyLayout() override;  // the look for the current state

 protected:
  void OnStart() override { ApplyLayout(); }  // the look once the fields are set
  void OnUpdate(float dt) override;
  void OnDisable() override;

 private:
  void SetPressAmount(float amount);
  bool InsideAtRest(Vec2 devicePx) const;

  bool _held = false;
  bool _over = false;
  float _press = 0.0f;  // 0 = at rest, 1 = fully pressed
  Vec2 _restScale{1.0f, 1.0f};
  mutable Ref<UiImage> _ownImage;  // this object's image, found for _ownImageVersion of its components
  mutable std::uint64_t _ownImageVersion = ~std::uint64_t{0};
  inline static const std::string NoImage;
};

}  // namespace bw
