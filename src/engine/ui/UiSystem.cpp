#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/ui/IUiGraphic.h"
#include "engine/ui/IUiLayout.h"
#include "engine/ui/UiBackHandler.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiGroup.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiParts.h"
#include "engine/ui/UiPointerHandler.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiScrollView.h"
#include "engine/ui/UiText.h"

namespace bw {

namespace {

// A press on a list coasting faster than this (reference units per second) stops the list
// rather than pressing the row under the finger.
constexpr float CatchCoastingListSpeed = 60.0f;

struct WalkState {
  float Alpha = 1.0f;
  bool Interactable = true;
  bool Raycasts = true;
  RectF Clip;  // device pixels
};

bool IsNestedCanvas(const GameObject& o) {
  const UiCanvas* c = UiPartsOf(o).Canvas;
  return c && c->Enabled();
}

// Visits the visible part of a canvas in drawing order. Visitor: Visit(object, pose, state),
// PushClip(rect), PopClip().
template <class Visitor>
void Walk(GameObject& o, const UiPose& pose, WalkState st, Visitor& v) {
  if (!o.ActiveInHierarchy() || o.IsDestroyed()) return;
  if (const UiGroup* g = UiPartsOf(o).Group; g && g->Enabled()) {
    st.Alpha *= Clamp01(g->Alpha);
    st.Interactable = st.Interactable && g->Interactable;
    st.Raycasts = st.Raycasts && g->BlocksRaycasts;
  }
  if (st.Alpha <= 0.0f) return;
  v.Visit(o, pose, st);
  const UiRect* rect = UiPartsOf(o).Rect;
  const bool clips = rect && rect->ClipChildren;
  if (clips) {
    st.Clip = IntersectRects(st.Clip, pose.DeviceBounds());
    v.PushClip(st.Clip);
  }
  const auto& children = o.Children();
  for (std::size_t i = 0; i < children.size(); ++i) {
    GameObject& child = *children[i];
    if (IsNestedCanvas(child)) continue;  // drawn in its own turn
    Walk(child, UiRect::ChildPose(pose, child), st, v);
  }
  if (clips) v.PopClip();
}

template <class Visitor>
void WalkCanvases(const std::vector<UiCanvas*>& canvases, const Screen& screen, Visitor& v) {
  const RectF full{0.0f, 0.0f, static_cast<float>(screen.Width), static_cast<float>(screen.Height)};
  for (UiCanvas* canvas : canvases) {
    WalkState st;
    st.Clip = full;
    Walk(canvas->Object(), canvas->RootPose(), st, v);
  }
}

bool HasRaycastTarget(const GameObject& o) {
  for (const auto& c : o.Components()) {
    if (c->IsDestroyed() || !c->Enabled()) continue;
    if (dynamic_cast<const UiPointerHandler*>(c.get())) return true;
    if (const auto* g = dynamic_cast<const IUiGraphic*>(c.get()); g && g->IsRaycastTarget()) return true;
  }
  return false;
}

UiPointerHandler* EnabledHandlerOn(const GameObject& o) {
  for (const auto& c : o.Components())
    if (auto* h = dynamic_cast<UiPointerHandler*>(c.get()); h && !h->IsDestroyed() && h->Enabled()) return h;
  return nullptr;
}

const UiText* FirstTextIn(const GameObject& o) {
  if (!o.ActiveInHierarchy()) return nullptr;
  if (const UiText* t = o.GetComponent<UiText>(); t && t->Enabled()) return t;
  for (const GameObject* child : o.Children())
    if (const UiText* t = FirstTextIn(*child)) return t;
  return nullptr;
}

void LayoutPass(GameObject& o, bool parentsFirst) {
  if (!o.ActiveInHierarchy() || o.IsDestroyed()) return;
  auto apply = [&o] {
    // By index, looked up again each time: a layout may add components to its object.
    for (std::size_t i = 0; i < UiPartsOf(o).Layouts.size(); ++i) {
      const auto [c, l] = UiPartsOf(o).Layouts[i];
      if (c->IsActiveAndEnabled()) l->ApplyLayout();
    }
  };
  if (parentsFirst) apply();
  for (std::size_t i = 0; i < o.Children().size(); ++i) LayoutPass(*o.Children()[i], parentsFirst);
  if (!parentsFirst) apply();
}

struct HitVisitor {
  Vec2 Point;
  GameObject* Hit = nullptr;
  void Visit(GameObject& o, const UiPose& pose, const WalkState& st) {
    if (st.Raycasts && st.Clip.Contains(Point) && pose.Contains(Point) && HasRaycastTarget(o)) Hit = &o;
  }
  void PushClip(const RectF&) {}
  void PopClip() {}
};

struct DrawVisitor {
  IRenderer& Renderer;
  void Visit(GameObject& o, const UiPose& pose, const WalkState& st) {
    for (std::size_t i = 0; i < UiPartsOf(o).Graphics.size(); ++i) {
      const auto [c, g] = UiPartsOf(o).Graphics[i];
      if (c->IsActiveAndEnabled()) g->DrawUi(Renderer, pose, st.Alpha);
    }
  }
  void PushClip(const RectF& r) { Renderer.PushClip(r); }
  void PopClip() { Renderer.PopClip(); }
};

struct WidgetVisitor {
  std::vector<UiWidgetInfo> Out;
  void Visit(GameObject& o, const UiPose& pose, const WalkState& st) {
    const RectF rect = IntersectRects(pose.DeviceBounds(), st.Clip);
    if (rect.W <= 0.0f || rect.H <= 0.0f) return;
    UiWidgetInfo info;
    if (const UiPointerHandler* h = EnabledHandlerOn(o)) {
      info.Kind = h->Kind();
      info.Enabled = h->IsInteractable();
      if (info.Kind == "button" || info.Kind == "toggle")
        if (const UiText* t = FirstTextIn(o)) info.Text = t->Text;
    } else if (const UiText* t = o.GetComponent<UiText>(); t && t->IsActiveAndEnabled() && t->IsVisibleGraphic()) {
      info.Kind = "text";
      info.Text = t->Text;
      info.Enabled = st.Interactable;
    } else if (const UiImage* img = o.GetComponent<UiImage>();
               img && img->IsActiveAndEnabled() && img->IsVisibleGraphic()) {
      info.Kind = "image";
      info.Enabled = st.Interactable;
    } else {
      return;
    }
    info.Name = o.Name;
    info.Rect = rect;
    Out.push_back(std::move(info));
  }
  void PushClip(const RectF&) {}
  void PopClip() {}
};

// The back handlers in drawing order (alpha does not matter: a fading popup still takes it).
void CollectBackHandlers(GameObject& o, std::vector<UiBackHandler*>& out) {
  if (!o.ActiveInHierarchy() || o.IsDestroyed()) return;
  for (UiBackHandler* b : o.GetComponents<UiBackHandler>())
    if (b->IsActiveAndEnabled() && b->OnBack) out.push_back(b);
  for (GameObject* child : o.Children())
    if (!IsNestedCanvas(*child)) CollectBackHandlers(*child, out);
}

}  // namespace

UiSystem::UiSystem(const Screen& screen) : _screen(screen) {}

UiSystem::~UiSystem() = default;

void UiSystem::Register(UiCanvas& canvas) {
  if (std::find(_canvases.begin(), _canvases.end(), &canvas) == _canvases.end()) _canvases.push_back(&canvas);
}

void UiSystem::Unregister(UiCanvas& canvas) { std::erase(_canvases, &canvas); }

std::vector<UiCanvas*> UiSystem::Canvases() const {
  std::vector<UiCanvas*> sorted = _canvases;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const UiCanvas* a, const UiCanvas* b) { return a->SortingOrder < b->SortingOrder; });
  return sorted;
}

void UiSystem::ApplyLayouts(GameObject& root) {
  LayoutPass(root, true);
  LayoutPass(root, false);
}

void UiSystem::LayoutAll(const std::vector<UiCanvas*>& canvases) {
  for (UiCanvas* c : canvases) ApplyLayouts(c->Object());
}

void UiSystem::UpdateLayout() { LayoutAll(Canvases()); }

void UiSystem::Draw(IRenderer& renderer) {
  const auto canvases = Canvases();
  LayoutAll(canvases);
  DrawVisitor v{renderer};
  WalkCanvases(canvases, _screen, v);
}

GameObject* UiSystem::HitTest(Vec2 devicePx) const {
  HitVisitor v{devicePx};
  WalkCanvases(Canvases(), _screen, v);
  return v.Hit;
}

UiPointerHandler* UiSystem::Captured() const { return _captured.Get(); }

std::vector<UiWidgetInfo> UiSystem::VisibleWidgets() const {
  const auto canvases = Canvases();
  LayoutAll(canvases);
  WidgetVisitor v;
  WalkCanvases(canvases, _screen, v);
  return std::move(v.Out);
}

std::optional<UiWidgetInfo> UiSystem::FindVisible(std::string_view name) const {
  for (auto& w : VisibleWidgets())
    if (w.Name == name) return w;
  return std::nullopt;
}

UiPointerHandler* UiSystem::HandlerFor(GameObject& hit) const {
  for (GameObject* o = &hit; o; o = o->Parent()) {
    for (UiPointerHandler* h : o->GetComponents<UiPointerHandler>())
      if (h->IsInteractable()) return h;
    if (IsNestedCanvas(*o)) break;
  }
  return nullptr;
}

UiScrollView* UiSystem::ScrollViewAbove(const GameObject& object, bool includeSelf) {
  for (const GameObject* o = includeSelf ? &object : object.Parent(); o; o = o->Parent()) {
    if (UiScrollView* s = o->GetComponent<UiScrollView>(); s && s->IsInteractable()) return s;
    if (IsNestedCanvas(*o)) break;
  }
  return nullptr;
}

void UiSystem::CancelCapture() {
  if (UiPointerHandler* h = _captured.Get()) h->OnPointerCancel();
  _captured = nullptr;
  _uiGesture = false;
}

bool UiSystem::RoutePointer(const PointerEvent& e) {
  switch (e.Phase) {
    case PointerPhase::Down: {
      CancelCapture();  // a second press without a release ends the first
      UpdateLayout();
      GameObject* hit = HitTest(e.Position);
      if (!hit) return false;
      _uiGesture = true;
      _pressPosition = e.Position;
      UiPointerHandler* handler = HandlerFor(*hit);
      if (handler) {
        UiScrollView* list = ScrollViewAbove(handler->Object(), true);
        if (list && list != handler && std::fabs(list->Velocity()) > CatchCoastingListSpeed) handler = list;
      }
      _captured = handler;
      if (handler) handler->OnPointerDown(e);
      return true;  // taken, or swallowed by a blocker
    }
    case PointerPhase::Move: {
      if (!_uiGesture) return false;
      UiPointerHandler* h = _captured.Get();
      if (!h) return true;
      if (!h->IsActiveAndEnabled()) {  // went away mid-gesture: the rest is swallowed
        h->OnPointerCancel();
        _captured = nullptr;
        return true;
      }
      if (h->HandsDragToScroll() && Vec2::Distance(e.Position, _pressPosition) > DragThresholdPx) {
        if (UiScrollView* list = ScrollViewAbove(h->Object(), false)) {
          h->OnPointerCancel();
          _captured = list;
          list->OnPointerDown({PointerPhase::Down, _pressPosition});
          list->OnPointerMove(e);
          return true;
        }
      }
      h->OnPointerMove(e);
      return true;
    }
    case PointerPhase::Up:
    case PointerPhase::Exit: {
      if (!_uiGesture) return false;
      UiPointerHandler* h = _captured.Get();
      _captured = nullptr;
      _uiGesture = false;
      if (h) {
        if (e.Phase == PointerPhase::Up && h->IsActiveAndEnabled()) {
          h->OnPointerUp(e);
        } else {
          h->OnPointerCancel();
        }
      }
      return true;
    }
  }
  return false;
}

bool UiSystem::RouteBack() {
  std::vector<UiBackHandler*> handlers;
  for (UiCanvas* c : Canvases()) CollectBackHandlers(c->Object(), handlers);
  if (handlers.empty()) return false;
  auto call = handlers.back()->OnBack;  // it may destroy its popup
  call();
  return true;
}

}  // namespace bw
