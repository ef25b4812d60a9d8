#include "game/level/LevelScreenLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiRect.h"
#include "game/boosters/BoostersInGameController.h"
#include "game/level/LevelScreenRects.h"
#include "game/level/LevelsManager.h"
#include "game/level/LimitScreenMove.h"
#include "game/level/MessageBanner.h"
#include "game/level/PaddleScript.h"

namespace bw {
namespace {

constexpr float PaddleHalfHeight = 0.1f;  // world units: the paddle's picture above its line

// The union of the rects under an object (its children and theirs), pixels; with onlyButtons,
// of the children that are buttons (a hint beside them is not part of the group).
RectF BoundsOf(const GameObject& root, bool onlyButtons = false) {
  bool any = false;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  auto add = [&](const RectF& r) {
    if (r.W <= 0.0f || r.H <= 0.0f) return;
    if (!any) {
      x0 = r.X, y0 = r.Y, x1 = r.X + r.W, y1 = r.Y + r.H;
      any = true;
      return;
    }
    x0 = std::min(x0, r.X), y0 = std::min(y0, r.Y), x1 = std::max(x1, r.X + r.W), y1 = std::max(y1, r.Y + r.H);
  };
  auto walk = [&](auto&& self, const GameObject& o) -> void {
    if (const auto* rect = o.GetComponent<UiRect>()) add(rect->ScreenRect());
    for (const GameObject* child : o.Children()) self(self, *child);
  };
  // The panel itself only frames its buttons: its children tell where they are.
  for (const GameObject* child : root.Children())
    if (!onlyButtons || child->GetComponent<UiButton>()) walk(walk, *child);
  return any ? RectF{x0, y0, x1 - x0, y1 - y0} : RectF{};
}

// A pivot point's screen pixels for an element pinned by its pivot to a canvas corner.
Vec2 PivotOnScreen(const UiRect& rect) {
  const RectF r = rect.ScreenRect();
  return {r.X + rect.Pivot.x * r.W, r.Y + (1.0f - rect.Pivot.y) * r.H};
}

// Moves an element pinned to a canvas corner so its pivot lands on `pivotPx` (device pixels).
void PlacePivot(UiRect& rect, Vec2 pivotPx) {
  const Vec2 now = PivotOnScreen(rect);
  const float k = rect.CanvasScale();
  rect.Object().SetLocalPosition(rect.Object().LocalPosition() +
                                 Vec2{(pivotPx.x - now.x) / k, -(pivotPx.y - now.y) / k});
}

// What a group scaled by k about its pivot covers, from its box at scale 1 (both pixels).
RectF Scaled(const RectF& box1, Vec2 pivot1, float k, Vec2 pivot) {
  return {pivot.x + k * (box1.X - pivot1.x), pivot.y + k * (box1.Y - pivot1.y), k * box1.W, k * box1.H};
}

// Scales `part` (a UiRect pinned by a bottom corner) by the largest k in [minK, maxK] whose box
// fits between x `edge` (the left or right side it keeps to) and the bottom line, under the
// lowest block it would reach. Returns its box in pixels.
RectF FitAbove(GameObject& part, bool onlyButtons, const LevelScreenRects& board, float edgeX, bool fromRight,
               float bottomY, float marginPx, float minK, float maxK, float* scaleOut) {
  auto* rect = part.GetComponent<UiRect>();
  part.SetLocalScale(1.0f);
  const RectF box1 = BoundsOf(part, onlyButtons);
  const Vec2 pivot1 = PivotOnScreen(*rect);
  // The pivot that puts a scale-k box against the edge and on the bottom line.
  auto pivotFor = [&](float k) {
    const float x = fromRight ? edgeX - k * (box1.X + box1.W - pivot1.x) : edgeX - k * (box1.X - pivot1.x);
    return Vec2{x, bottomY - k * (box1.Y + box1.H - pivot1.y)};
  };
  auto boxFor = [&](float k) { return Scaled(box1, pivot1, k, pivotFor(k)); };
  // The lowest block over the widest box decides; a smaller box only reaches fewer blocks.
  const RectF widest = boxFor(maxK);
  constexpr float None = -1.0e9f;
  const float lowest = board.LowestBlockIn(widest.X, widest.X + widest.W, None);
  const float floorY = lowest == None ? None : lowest + marginPx;
  float k = maxK;
  if (floorY != None && box1.H > 0.0f) k = std::min(maxK, (bottomY - floorY) / box1.H);
  if (k < minK) {
    Log::Warning("level screen: the board reaches down to {:.0f} px; the buttons keep their smallest size", floorY);
    k = minK;
  }
  part.SetLocalScale(k);
  PlacePivot(*rect, pivotFor(k));
  *scaleOut = k;
  return boxFor(k);
}

}  // namespace

LevelScreenLayout::LevelScreenLayout(Camera& camera, LevelsManager& levels, const LimitScreenMove* walls,
                                     const PaddleScript* paddle, Parts parts)
    : _camera(camera), _levels(levels), _walls(walls), _paddle(paddle), _parts(parts) {}

LevelScreenLayout& LevelScreenLayout::Create(Engine& engine, Container& sceneServices, Parts parts) {
  GameObject& object = engine.CreateObject("LevelScreenLayout");
  const LimitScreenMove* walls = nullptr;
  if (GameObject* holder = engine.Find("Walls")) walls = holder->GetComponent<LimitScreenMove>();
  const PaddleScript* paddle = nullptr;
  if (GameObject* p = engine.FindWithTag(PaddleScript::Tag)) paddle = p->GetComponent<PaddleScript>();
  return object.AddInjectedComponent<LevelScreenLayout>(sceneServices, walls, paddle, parts);
}

void LevelScreenLayout::FitCanvas(UiCanvas& canvas, const Screen& screen) {
  const float reference = canvas.ReferenceResolution.x / canvas.ReferenceResolution.y;
  canvas.MatchWidthOrHeight = screen.Aspect() > reference ? 1.0f : 0.0f;
}

void LevelScreenLayout::OnStart() {
  if (!Apply()) StartRoutine(WaitForBoard());
}

Routine LevelScreenLayout::WaitForBoard() {
  while (!Apply()) co_await NextFrame{};
}

float LevelScreenLayout::PxPerUnit() const { return _camera.PixelsPerUnit(); }

bool LevelScreenLayout::Apply() {
  if (!_levels.isReady) return false;
  const Screen& screen = _camera.GetScreen();
  const LevelScreenRects board = LevelScreenRects::Of(_levels, _walls, _camera);
  const float margin = Margin * PxPerUnit();
  const float paddleLine = _paddle ? _paddle->Object().Position().y : -4.0f;
  const float bottomY = _camera.WorldToScreen({0.0f, paddleLine + PaddleHalfHeight + PaddleClearance}).y;

  // The field between the side walls' inner faces, and the gutters outside them.
  float fieldLeft = 0.0f, fieldRight = static_cast<float>(screen.Width);
  float leftGutter = 0.0f, rightGutter = 0.0f;
  if (_walls) {
    if (const GameObject* left = _walls->LeftSide()) {
      const Vec2 inner = _camera.WorldToScreen({left->Position().x + LimitScreenMove::WallThickness * 0.5f, 0.0f});
      const Vec2 outer = _camera.WorldToScreen({left->Position().x - LimitScreenMove::WallThickness * 0.5f, 0.0f});
      fieldLeft = std::max(0.0f, inner.x);
      leftGutter = std::max(0.0f, outer.x);
    }
    if (const GameObject* right = _walls->RightSide()) {
      const Vec2 inner = _camera.WorldToScreen({right->Position().x - LimitScreenMove::WallThickness * 0.5f, 0.0f});
      const Vec2 outer = _camera.WorldToScreen({right->Position().x + LimitScreenMove::WallThickness * 0.5f, 0.0f});
      fieldRight = std::min(static_cast<float>(screen.Width), inner.x);
      rightGutter = std::max(0.0f, static_cast<float>(screen.Width) - outer.x);
    }
  }
  (void)leftGutter;

  if (GameObject* panel = _parts.Boosters ? _parts.Boosters->Content() : nullptr;
      panel && panel->GetComponent<UiRect>()) {
    panel->SetLocalScale(1.0f);
    const RectF box1 = BoundsOf(*panel, true);
    // The smallest the buttons may get on this device, as a share of their full size.
    float buttonPx = 0.0f;
    for (const GameObject* child : panel->Children())
      if (child->GetComponent<UiButton>())
        if (const auto* r = child->GetComponent<UiRect>()) buttonPx = std::max(buttonPx, r->ScreenRect().W);
    const float minScale =
        buttonPx > 0.0f ? std::min(1.0f, MinButtonMm / 25.4f * static_cast<float>(screen.Dpi) / buttonPx) : 1.0f;
    const float gutterScale = box1.W > 0.0f ? (rightGutter - 2.0f * margin) / box1.W : 0.0f;
    _inGutter = gutterScale >= minScale;
    if (_inGutter) {
      // Beside the field: nothing of the board to keep clear of, only the gutter's width.
      const float k = std::min(1.0f, gutterScale);
      const float edge = static_cast<float>(screen.Width) - (rightGutter - k * box1.W) * 0.5f;
      LevelScreenRects none;
      _boosterBox = FitAbove(*panel, true, none, edge, true, bottomY, margin, k, k, &_boosterScale);
    } else {
      _boosterBox =
          FitAbove(*panel, true, board, fieldRight - margin, true, bottomY, margin, minScale, 1.0f, &_boosterScale);
    }
    _parts.Boosters->SetPanelScale(_boosterScale);  // a shown panel takes it, a hidden one grows to it
  }
  if (GameObject* gold = _parts.GoldBar; gold && gold->GetComponent<UiRect>()) {
    float k = GoldBarScale;
    _goldBarBox =
        FitAbove(*gold, false, board, fieldLeft + margin, false, bottomY, margin, MinGoldBarScale, GoldBarScale, &k);
  }
  if (MessageBanner* banner = _parts.Banner) {
    banner->KeepClear.clear();
    for (const RectF& r : {_boosterBox, _goldBarBox})
      if (r.W > 0.0f) banner->KeepClear.push_back(r);
    // Above the buttons, and no lower than a little past the middle of the screen.
    float lowest = static_cast<float>(screen.Height) * 0.6f;
    for (const RectF& r : banner->KeepClear) lowest = std::min(lowest, r.Y - margin);
    banner->LowestBottomPx = lowest;
    banner->LayOut();
  }
  _applied = true;
  return true;
}

}  // namespace bw
