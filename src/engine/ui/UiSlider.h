#pragma once
// A horizontal slider: Value 0..1 from left to right. Pressing or dragging anywhere on it sets
// the value under the pointer. It shows the value as its fill image's FillAmount and by
// placing its handle at that fraction of its width. It keeps drags that start on it, even
// inside a scroll view.

#include "engine/Lifetime.h"
#include "engine/Observable.h"
#include "engine/Subscription.h"
#include "engine/ui/IUiLayout.h"
#include "engine/ui/UiPointerHandler.h"

namespace bw {

class UiImage;
class UiRect;

class UiSlider final : public UiPointerHandler, public IUiLayout {
 public:
  Observable<float> Value{0.0f};  // 0..1 (values outside are shown clamped)
  Ref<UiImage> Fill;              // its FillAmount follows the value; may be null
  Ref<UiRect> Handle;             // its x anchors follow the value; may be null

  bool Dragging() const { return _dragging; }
  // The value under a device point (clamped to 0..1).
  float ValueAt(Vec2 devicePx) const;

  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerMove(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;
  void OnPointerCancel() override { _dragging = false; }
  bool HandsDragToScroll() const override { return false; }
  const char* Kind() const override { return "slider"; }
  void ApplyLayout() override;  // fill and handle for the current value

 protected:
  void OnStart() override { ApplyLayout(); }  // the look once the fields are set
  void OnCreated() override;

 private:
  bool _dragging = false;
  Subscription _onChanged;
};

}  // namespace bw
