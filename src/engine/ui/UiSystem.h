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
//
// Focus: the keyboard and the gamepad reach the same widgets as the pointer. The focus scope is
// every interactable button and toggle drawn above the top-most full-screen raycast target (a
// popup's dim: what the pointer cannot reach cannot be focused either). Tab steps through the
// scope in reading order, the arrows to the nearest widget in their direction, the press key
// presses the focused widget (held while the key is). A shown focus draws a gold halo behind
// its widget. In keyboard mode a scope without a focus gets one (the main action: a widget
// with PreferredFocus, else the largest), and the focus a popup covered comes back when it closes; a pointer press
// hides the focus.

#include <functional>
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
  // True while the game steers with the directions (Input::DirectionsClaimed): outside a modal
  // popup the focus then shows only when asked for (Tab). Empty: never.
  std::function<bool()> GameClaimsDirections;

  void Register(UiCanvas& canvas);  // by UiCanvas::OnEnable
  void Unregister(UiCanvas& canvas);
  std::vector<UiCanvas*> Canvases() const;  // in drawing order

  // IPointerRouter: true when the UI took the event.
  bool RoutePointer(const PointerEvent& e) override;
  bool RouteBack() override;  // the top-most active UiBackHandler with a callback
  bool RouteFocusMove(FocusMove move, bool directionsClaimed) override;
  bool RouteFocusPress(bool down, bool showFocus) override;
  void SetKeyboardMode(bool on) override;
  void AfterDispatch() override;  // keyboard mode: the focus follows what is on screen

  // The focused widget while its focus shows, else null.
  UiPointerHandler* Focused() const;
  // Focuses `widget` (shown), e.g. a screen's first button; null hides the focus.
  void SetFocus(UiPointerHandler* widget);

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
  struct FocusScope;
  FocusScope CurrentScope() const;
  void UpdateFocus() const;  // keeps the focus inside the current scope

  Screen _screen;
  std::vector<UiCanvas*> _canvases;  // registration order
  Ref<UiPointerHandler> _captured;
  bool _uiGesture = false;  // the current press landed on the UI: its moves and release stay here
  Vec2 _pressPosition{};
  // Focus (mutable: looking at the UI brings it up to date with what is on screen).
  mutable Ref<UiPointerHandler> _focused;
  mutable Ref<UiPointerHandler> _covered;  // the focus a modal popup covered, to come back to
  mutable bool _focusShown = false;
  bool _keyboardMode = false;
  Ref<UiPointerHandler> _focusPressed;  // held by the press key
  LifeToken _token;
};

}  // namespace bw
