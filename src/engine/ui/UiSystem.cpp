/*
 * Lays out, draws, hit-tests and lists the canvases in sorting order, and routes pointer, focus
 * and back input to what it finds. Drawing, hit tests, widget lists and focus share one recursive
 * walk with different visitors, so they agree on poses, clips and group state. The walk uses
 * positions as last laid out, so drawing, listing, presses and focus keys update the layouts
 * first. A gesture lives in _captured and _uiGesture from press to release; the focus lives in
 * _focused, _focusShown and _keyboardMode, with _covered remembering a widget hidden by a popup.
 */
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

// What an object inherits on the way down. It is passed by value, so one child's changes do not
// reach its siblings; going down, alpha and clip can shrink and the flags can turn false, but not
// the reverse.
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
  // Groups of 0.5 and 0.4 multiply to 0.2, but a single zero drops the whole subtree: it is not
  // drawn, hit, listed or focused.
  if (st.Alpha <= 0.0f) return;
  v.Visit(o, pose, st);
  const UiRect* rect = UiPartsOf(o).Rect;
  const bool clips = rect && rect->ClipChildren;
  // The clip is pushed after the visit, so it limits the children and not the object itself. A
  // rotated rect clips to its bounding box.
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
    // A fresh state per canvas means that a nested canvas does not inherit the alpha, flags or
    // clip of the groups and rects around it.
    WalkState st;
    st.Clip = full;
    Walk(canvas->Object(), canvas->RootPose(), st, v);
  }
}

bool HasRaycastTarget(const GameObject& o) {
  for (const auto& c : o.Components()) {
    if (c->IsDestroyed() || !c->Enabled()) continue;
    // An enabled handler counts even when it is not interactable, so a disabled button still
    // blocks what lies behind it.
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
  // Nested canvases are included here, unlike in Walk.
  for (std::size_t i = 0; i < o.Children().size(); ++i) LayoutPass(*o.Children()[i], parentsFirst);
  if (!parentsFirst) apply();
}

struct HitVisitor {
  Vec2 Point;
  GameObject* Hit = nullptr;
  void Visit(GameObject& o, const UiPose& pose, const WalkState& st) {
    // Later visits are drawn on top, so overwriting the earlier hit leaves the top-most one at the
    // end.
    if (st.Raycasts && st.Clip.Contains(Point) && pose.Contains(Point) && HasRaycastTarget(o)) Hit = &o;
  }
  void PushClip(const RectF&) {}
  void PopClip() {}
};

// A filled rounded rectangle from a cross of rectangles and four corner circles (opaque
// colours only: the pieces overlap).
void FillRoundedRect(IRenderer& r, const RectF& rect, float radius, Color color) {
  // The limit keeps the two rectangles from getting negative sizes: a 100 by 40 rect asked for
  // radius 30 gets 20 and becomes a pill.
  radius = std::min({radius, rect.W * 0.5f, rect.H * 0.5f});
  r.FillRect({rect.X + radius, rect.Y, rect.W - 2.0f * radius, rect.H}, color);
  r.FillRect({rect.X, rect.Y + radius, rect.W, rect.H - 2.0f * radius}, color);
  for (float x : {rect.X + radius, rect.X + rect.W - radius})
    for (float y : {rect.Y + radius, rect.Y + rect.H - radius}) r.FillCircle({x, y}, radius, color);
}

// The focus: a gold halo with the game's dark outline, just outside the widget, drawn behind it
// so that the widget's own art stays on top. Round widgets get a round halo.
void DrawFocusHalo(IRenderer& r, const RectF& bounds, float unit) {
  // A widget of 100 by 95 counts as round, as 5 is under a tenth of the longer side; 100 by 80
  // does not.
  const bool round = std::fabs(bounds.W - bounds.H) < 0.1f * std::max(bounds.W, bounds.H);
  const float radius = round ? bounds.W * 0.5f : bounds.H * 0.32f;
  const float gold = 11.0f * unit, outline = 5.0f * unit;
  auto grown = [&bounds](float by) {
    return RectF{bounds.X - by, bounds.Y - by, bounds.W + 2 * by, bounds.H + 2 * by};
  };
  // The larger dark shape goes first and the gold covers its middle, leaving a rim 5 units wide.
  // Both radii grow with their rects, which keeps the rim even round the corners.
  FillRoundedRect(r, grown(gold + outline), radius + gold + outline, Color{0.078f, 0.071f, 0.227f, 1.0f});
  FillRoundedRect(r, grown(gold), radius + gold, Color{1.0f, 0.788f, 0.235f, 1.0f});
}

struct DrawVisitor {
  IRenderer& Renderer;
  const GameObject* Focused = nullptr;  // draws the focus halo behind it
  float Unit = 1.0f;                    // device pixels per reference unit
  void Visit(GameObject& o, const UiPose& pose, const WalkState& st) {
    if (&o == Focused) DrawFocusHalo(Renderer, pose.DeviceBounds(), Unit);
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
  const UiPointerHandler* Focused = nullptr;
  void Visit(GameObject& o, const UiPose& pose, const WalkState& st) {
    // A widget scrolled wholly out of its viewport has an empty overlap and is left out of the
    // list.
    const RectF rect = IntersectRects(pose.DeviceBounds(), st.Clip);
    if (rect.W <= 0.0f || rect.H <= 0.0f) return;
    UiWidgetInfo info;
    // The handler is looked for first, so a button that also has an image is listed once, as a
    // button.
    if (const UiPointerHandler* h = EnabledHandlerOn(o)) {
      info.Kind = h->Kind();
      info.Enabled = h->IsInteractable();
      info.Focused = h == Focused;
      if (info.Kind == "button" || info.Kind == "toggle")
        if (const UiText* t = FirstTextIn(o)) info.Text = t->Text;
    } else if (const UiText* t = o.GetComponent<UiText>(); t && t->IsActiveAndEnabled() && t->IsVisibleGraphic()) {
      info.Kind = "text";
      info.Text = t->Text;
      // Text and images have no interactable flag of their own, so this comes from the groups
      // above.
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

// What the focus can reach: interactable buttons and toggles, mostly on screen, drawn above the
// top-most full-screen raycast target (a modal popup's dim covers everything before it).
struct FocusVisitor {
  RectF Screen;
  struct Item {
    UiPointerHandler* Widget;
    RectF Rect;  // device pixels, the part on screen
  };
  std::vector<Item> Items;
  bool Modal = false;
  void Visit(GameObject& o, const UiPose& pose, const WalkState& st) {
    if (!st.Raycasts) return;
    const RectF full = pose.DeviceBounds();
    const RectF rect = IntersectRects(full, st.Clip);
    // On a 1080 by 1920 screen this takes at least 1058.4 by 1881.6 pixels. The test comes before
    // the interactable check, so a blocker that cannot be pressed still covers what was drawn
    // earlier.
    if (HasRaycastTarget(o) && rect.W >= Screen.W * 0.98f && rect.H >= Screen.H * 0.98f) {
      Items.clear();
      Modal = true;
    }
    if (!st.Interactable) return;
    UiPointerHandler* h = EnabledHandlerOn(o);
    if (!h || !h->IsInteractable()) return;
    const std::string_view kind = h->Kind();
    if (kind != "button" && kind != "toggle") return;
    // At least half of the widget must be in view: a 200 by 100 button needs 10000 square pixels
    // left after clipping.
    if (rect.W <= 0.0f || rect.H <= 0.0f || rect.W * rect.H < 0.5f * full.W * full.H) return;
    Items.push_back({h, rect});
  }
  void PushClip(const RectF&) {}
  void PopClip() {}
};

// The back handlers in drawing order (alpha does not matter: a fading popup still takes it).
void CollectBackHandlers(GameObject& o, std::vector<UiBackHandler*>& out) {
  if (!o.ActiveInHierarchy() || o.IsDestroyed()) return;
  // A handler with no callback set is passed over, so it does not stop one beneath it from getting
  // the back action.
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
  // The sort is stable, so canvases with equal SortingOrder keep the order in which they were
  // registered.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const UiCanvas* a, const UiCanvas* b) { return a->SortingOrder < b->SortingOrder; });
  return sorted;
}

// Sizes flow both ways. The first pass goes down, so children see their parents' new sizes; the
// second comes back up, so a parent that fits its children reads their finished sizes.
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
  if (_focusShown || _keyboardMode) {
    // The focused widget may have been covered or gone inactive since the last input, so the focus
    // is checked again before its halo is drawn.
    UpdateFocus();
    if (const UiPointerHandler* f = Focused()) v.Focused = &f->Object();
    v.Unit = std::min(static_cast<float>(_screen.Width) / 1080.0f, static_cast<float>(_screen.Height) / 1920.0f);
  }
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
  // Although this method is const, this call can move or drop the focus, so the list reports the
  // focus as it stands now.
  UpdateFocus();
  WidgetVisitor v;
  v.Focused = Focused();
  WalkCanvases(canvases, _screen, v);
  return std::move(v.Out);
}

std::optional<UiWidgetInfo> UiSystem::FindVisible(std::string_view name) const {
  for (auto& w : VisibleWidgets())
    if (w.Name == name) return w;
  return std::nullopt;
}

// Climbs from the hit object past handlers that are not interactable, so a press on a disabled
// button inside a list can still scroll the list. A canvas's own object is checked before the
// climb stops there.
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

// The result says whether the UI took the event. A press that hits nothing leaves _uiGesture
// false, so the moves and release that follow return false as well; a press on a blocker without a
// handler returns true until the gesture ends.
bool UiSystem::RoutePointer(const PointerEvent& e) {
  switch (e.Phase) {
    case PointerPhase::Down: {
      CancelCapture();      // a second press without a release ends the first
      _focusShown = false;  // the pointer took over
      // Fields may have changed since the last draw, and the hit test needs current positions.
      UpdateLayout();
      GameObject* hit = HitTest(e.Position);
      if (!hit) return false;
      _uiGesture = true;
      _pressPosition = e.Position;
      UiPointerHandler* handler = HandlerFor(*hit);
      if (handler) {
        UiScrollView* list = ScrollViewAbove(handler->Object(), true);
        // With the list coasting at 80 units per second the press goes to the list; at 40 it goes
        // to the row.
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
      // The list gets a press at the original point before the move, since it ignores moves
      // without one. A press at y 500 handed over at y 480 thus scrolls the full 20 pixels at
      // once. The distance counts in any direction, sideways included.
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
      // The gesture is cleared before the widget is told, so a callback that calls back into this
      // system finds none in progress.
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

// ---- focus ---------------------------------------------------------------------------------

struct UiSystem::FocusScope {
  std::vector<FocusVisitor::Item> Items;
  bool Modal = false;
  const FocusVisitor::Item* Find(const UiPointerHandler* h) const {
    for (const auto& item : Items)
      if (item.Widget == h) return &item;
    return nullptr;
  }
  // The main action: the largest preferred widget, else the largest (the first of equals in
  // drawing order).
  UiPointerHandler* Main() const {
    // Preference is compared before area. The 1% margin lets the earlier of two nearly equal
    // widgets win: 10050 does not beat 10000, as it would have to exceed 10100.
    const FocusVisitor::Item* best = nullptr;
    auto better = [](const FocusVisitor::Item& a, const FocusVisitor::Item& b) {
      if (a.Widget->PreferredFocus != b.Widget->PreferredFocus) return a.Widget->PreferredFocus;
      return a.Rect.W * a.Rect.H > b.Rect.W * b.Rect.H * 1.01f;
    };
    for (const auto& item : Items)
      if (!best || better(item, *best)) best = &item;
    return best ? best->Widget : nullptr;
  }
};

UiSystem::FocusScope UiSystem::CurrentScope() const {
  FocusVisitor v;
  v.Screen = {0.0f, 0.0f, static_cast<float>(_screen.Width), static_cast<float>(_screen.Height)};
  WalkCanvases(Canvases(), _screen, v);
  return {std::move(v.Items), v.Modal};
}

void UiSystem::UpdateFocus() const {
  // Without a focus or keyboard mode there is nothing to keep up to date, and the walk is saved.
  if (!_focused && !_keyboardMode) return;
  const FocusScope scope = CurrentScope();
  if (_focused && scope.Find(_focused.Get())) return;
  // The focus left the scope: covered by a popup (remember it), or gone.
  if (_focused && scope.Modal) _covered = _focused;
  _focused = nullptr;
  // A remembered widget gets the focus back once it is in scope again, that is, when the popup
  // over it has gone. Otherwise keyboard mode picks the main action, unless the game claims the
  // directions and no modal scope is open.
  if (UiPointerHandler* back = _covered.Get(); back && scope.Find(back)) {
    _focused = back;
    _covered = nullptr;
  } else if (_keyboardMode && (scope.Modal || !GameClaimsDirections || !GameClaimsDirections())) {
    _focused = scope.Main();
  }
  _focusShown = _focused && _keyboardMode;
}

// _focused can be set while hidden, as after a pointer press; the next focus key then shows it
// where it was.
UiPointerHandler* UiSystem::Focused() const { return _focusShown ? _focused.Get() : nullptr; }

void UiSystem::SetFocus(UiPointerHandler* widget) {
  _focused = widget;
  _focusShown = widget != nullptr;
}

void UiSystem::AfterDispatch() {
  if (_keyboardMode || _focused) UpdateFocus();
}

void UiSystem::SetKeyboardMode(bool on) {
  _keyboardMode = on;
  if (!on) _focusShown = false;
}

namespace {
// Reading order: rows from the top (widgets whose centres lie within half a height of a
// row's first one share it), left to right in a row.
std::vector<std::size_t> ReadingOrder(const std::vector<FocusVisitor::Item>& items) {
  std::vector<std::size_t> order(items.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return items[a].Rect.Center().y < items[b].Rect.Center().y; });
  std::vector<int> row(items.size(), 0);
  int current = 0;
  float rowY = 0.0f, rowH = 0.0f;
  for (std::size_t k = 0; k < order.size(); ++k) {
    const RectF& r = items[order[k]].Rect;
    // With heights of 100 and centres at 200, 230 and 300, the first two share a row, since 30 is
    // within 50, and the third starts a new one.
    if (k == 0 || r.Center().y - rowY > 0.5f * rowH) {
      current += k == 0 ? 0 : 1;
      rowY = r.Center().y;
      rowH = r.H;
    }
    row[order[k]] = current;
  }
  // Rows are numbered first because comparing centres with a tolerance inside the sort would not
  // give a consistent order.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (row[a] != row[b]) return row[a] < row[b];
    return items[a].Rect.Center().x < items[b].Rect.Center().x;
  });
  return order;
}

// The nearest widget whose centre lies in the direction from `from`'s centre, distance along
// the direction counting half as much as distance across it.
const FocusVisitor::Item* Nearest(const std::vector<FocusVisitor::Item>& items, const FocusVisitor::Item& from,
                                  Vec2 direction) {
  const FocusVisitor::Item* best = nullptr;
  float bestScore = 0.0f;
  const Vec2 c = from.Rect.Center();
  for (const auto& item : items) {
    if (item.Widget == from.Widget) continue;
    const Vec2 d = item.Rect.Center() - c;
    const float along = d.x * direction.x + d.y * direction.y;
    // Widgets level with this one or behind it are skipped; if no others remain, the result is
    // null.
    if (along <= 1.0f) continue;
    const float across = std::fabs(d.x * direction.y - d.y * direction.x);
    // Moving right, a widget at offset (100, 0) scores 100 and one at (60, 40) scores 140, so the
    // farther but straighter one wins.
    const float score = along + 2.0f * across;
    if (!best || score < bestScore) {
      best = &item;
      bestScore = score;
    }
  }
  return best;
}
}  // namespace

bool UiSystem::RouteFocusMove(FocusMove move, bool directionsClaimed) {
  UpdateLayout();
  _keyboardMode = true;
  const FocusScope scope = CurrentScope();
  const bool directional = move != FocusMove::Next && move != FocusMove::Previous;
  // False leaves the key to the caller. Claimed directions are given up when no modal scope is
  // open, while Next and Previous still move the focus. Keyboard mode is on by now in either case.
  if (scope.Items.empty() || (directional && directionsClaimed && !scope.Modal)) {
    UpdateFocus();
    return false;
  }
  const FocusVisitor::Item* current = _focused ? scope.Find(_focused.Get()) : nullptr;
  UiPointerHandler* next = nullptr;
  if (!current || !_focusShown) {
    // The first key shows the focus where it is (or on the main action) without moving it.
    next = current ? current->Widget : scope.Main();
  } else if (!directional) {
    const auto order = ReadingOrder(scope.Items);
    std::size_t at = 0;
    while (at < order.size() && scope.Items[order[at]].Widget != current->Widget) ++at;
    const std::size_t n = order.size();
    // Both ways wrap round. Adding n - 1 steps back without the unsigned index going below zero:
    // with four widgets, previous from 0 is 3.
    at = move == FocusMove::Next ? (at + 1) % n : (at + n - 1) % n;
    next = scope.Items[order[at]].Widget;
  } else {
    // These are device directions, where y grows downwards, so up is negative.
    const Vec2 direction = move == FocusMove::Left    ? Vec2{-1, 0}
                           : move == FocusMove::Right ? Vec2{1, 0}
                           : move == FocusMove::Up    ? Vec2{0, -1}
                                                      : Vec2{0, 1};
    const FocusVisitor::Item* found = Nearest(scope.Items, *current, direction);
    next = found ? found->Widget : current->Widget;
  }
  _focused = next;
  _focusShown = true;
  // A widget in a list is brought to the list's middle, so its neighbours come into view.
  if (next)
    if (UiScrollView* list = ScrollViewAbove(next->Object(), false)) list->ScrollTo(next->Object());
  return true;
}

bool UiSystem::RouteFocusPress(bool down, bool showFocus) {
  UpdateLayout();
  if (!down) {
    UiPointerHandler* h = _focusPressed.Get();
    if (!h) return false;
    _focusPressed = nullptr;
    const FocusScope scope = CurrentScope();
    // The release acts if the widget is still within reach of the focus; if a popup has covered it
    // since the press, the press is cancelled.
    const FocusVisitor::Item* item = scope.Find(h);
    if (item && h->IsActiveAndEnabled())
      h->OnPointerUp({PointerPhase::Up, item->Rect.Center()});
    else
      h->OnPointerCancel();
    return true;
  }
  _keyboardMode = true;
  UpdateFocus();
  const FocusScope scope = CurrentScope();
  if (UiPointerHandler* h = Focused()) {
    if (const FocusVisitor::Item* item = scope.Find(h)) {
      // Ends a pointer gesture still in progress, so that two presses are not held at once.
      CancelCapture();
      _focusPressed = h;
      h->OnPointerDown({PointerPhase::Down, item->Rect.Center()});
      return true;
    }
  }
  // Reached when no focus is showing: this press just reveals it on the main action, and a further
  // press can then act on it.
  if (showFocus && !scope.Items.empty()) {
    _focused = scope.Main();
    _focusShown = true;
    return true;
  }
  return false;
}

bool UiSystem::RouteBack() {
  std::vector<UiBackHandler*> handlers;
  for (UiCanvas* c : Canvases()) CollectBackHandlers(c->Object(), handlers);
  if (handlers.empty()) return false;
  // The callback is copied so that it outlives its handler while it runs. The last handler
  // collected is the one drawn top-most.
  auto call = handlers.back()->OnBack;  // it may destroy its popup
  call();
  return true;
}

}  // namespace bw
