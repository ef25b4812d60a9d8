#pragma once
// Draws the UI canvases and routes pointer and back-key events to their widgets. A plain
// service in the project container; canvases register themselves when enabled. The shell
// makes it the Input's router and calls Draw after the world is drawn.
//
// Order: canvases by SortingOrder (registration order among equals), and within a canvas the
// hierarchy (a parent under its children, later siblings on top). Pointer: a press goes to the
// top-most raycast target under it (images with RaycastTarget, buttons, toggles, sliders,
// scroll views; inactive objects, groups at alpha 0 or with BlocksRaycasts=false are skipped).
// The nearest interactable handler above that target takes the press and the rest of the
// gesture; a target without one (a popup's dim blocker) swallows the gesture; no target leaves
// it to the play surface. A press on a button inside a scroll view that moves further than
// DragThresholdPx becomes a scroll (the button is not clicked).

#include <optional>
#include <string_view>
#include <vector>

#include "engine/Container.h"
#include "engine/Lifetime.h"
#include "engine/input/Input.h"
#include "engine/render/IRenderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/UiWidgetInfo.h"

namespace bw {

class GameObject;
class UiCanvas;
class UiPointerHandler;
class UiScrollView;

class UiSystem final : public IPointerRouter {
 public:
  using Dependencies = Deps<Screen>;
  explicit UiSystem(const Screen& screen);
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  float DragThresholdPx = 20.0f;  // device pixels a press may travel before a scroll view takes it

  void Register(UiCanvas& canvas);  // by UiCanvas::OnEnable
  void Unregister(UiCanvas& canvas);
  std::vector<UiCanvas*> Canvases() const;  // in drawing order

  // IPointerRouter: true when the UI took the event.
  bool RoutePointer(const PointerEvent& e) override;
  bool RouteBack() override;  // the top-most active UiBackHandler with a callback

  void Draw(IRenderer& renderer);  // every canvas, bottom to top
  void UpdateLayout();             // layout groups and widget looks (Draw and routing do this first)

  GameObject* HitTest(Vec2 devicePx) const;  // the top-most raycast target there, may be null
  UiPointerHandler* Captured() const;        // the widget holding the pointer, may be null

  // Every visible widget (active, alpha above 0, on screen), in drawing order.
  std::vector<UiWidgetInfo> VisibleWidgets() const;
  std::optional<UiWidgetInfo> FindVisible(std::string_view name) const;

  const Screen& GetScreen() const { return _screen; }
  const LifeToken& Token() const { return _token; }

  // Runs the IUiLayout components under root: parents first, then children first.
  static void ApplyLayouts(GameObject& root);

 private:
  UiPointerHandler* HandlerFor(GameObject& hit) const;
  static UiScrollView* ScrollViewAbove(const GameObject& object, bool includeSelf);
  void CancelCapture();
  static void LayoutAll(const std::vector<UiCanvas*>& canvases);

  Screen _screen;
  std::vector<UiCanvas*> _canvases;  // registration order
  Ref<UiPointerHandler> _captured;
  bool _uiGesture = false;  // the current press landed on the UI: its moves and release stay here
  Vec2 _pressPosition{};
  LifeToken _token;
};

}  // namespace bw
