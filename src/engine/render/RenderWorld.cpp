/*
 * Keeps drawables in registration order and draws them from a sorted copy, so a Draw may register
 * or unregister others while the copy is walked. One added during a frame is first drawn in the
 * next; one removed is blanked in both lists and swept out at the end.
 */
#include "engine/render/RenderWorld.h"

#include <algorithm>
#include <cassert>

namespace bw {

void RenderWorld::Register(IWorldDrawable* drawable) {
  assert(drawable && "RenderWorld::Register: pass a drawable, not null");
  if (!drawable) return;
  assert(!IsRegistered(drawable) && "RenderWorld::Register: already registered; unregister it in OnDisable");
  if (IsRegistered(drawable)) return;
  _entries.push_back({drawable, _nextSequence++, 0});
}

void RenderWorld::Unregister(IWorldDrawable* drawable) {
  if (!drawable) return;
  auto it = std::find_if(_entries.begin(), _entries.end(), [&](const Entry& e) { return e.Drawable == drawable; });
  if (it == _entries.end()) return;
  if (_drawing) {
    // The frame's list still holds it: blank both so nothing calls a destroyed drawable.
    it->Drawable = nullptr;
    for (Entry& e : _drawOrder)
      if (e.Drawable == drawable) e.Drawable = nullptr;
  } else {
    _entries.erase(it);
  }
}

bool RenderWorld::IsRegistered(const IWorldDrawable* drawable) const {
  // The null check matters: an entry blanked during drawing holds null and would otherwise match.
  return drawable &&
         std::any_of(_entries.begin(), _entries.end(), [&](const Entry& e) { return e.Drawable == drawable; });
}

std::size_t RenderWorld::Count() const {
  return static_cast<std::size_t>(
      std::count_if(_entries.begin(), _entries.end(), [](const Entry& e) { return e.Drawable != nullptr; }));
}

// A, B and C registered with orders 5, 0 and 5 are drawn as B, A, C.
void RenderWorld::DrawWorld(IRenderer& renderer, const Camera& camera) {
  assert(!_drawing && "RenderWorld::DrawWorld: called from inside a drawable's Draw");
  if (_drawing) return;
  _drawOrder.assign(_entries.begin(), _entries.end());
  // No entry is blank here, since the sweep below ended the last frame. Reading each order once
  // keeps the comparison consistent during the sort.
  for (Entry& e : _drawOrder) e.Order = e.Drawable->SortingOrder();
  // Entries are in registration order already; a stable sort keeps it within an order.
  std::stable_sort(_drawOrder.begin(), _drawOrder.end(),
                   [](const Entry& a, const Entry& b) { return a.Order < b.Order; });

  _drawing = true;
  for (const Entry& e : _drawOrder)
    if (e.Drawable) e.Drawable->Draw(renderer, camera);
  _drawing = false;

  _entries.erase(std::remove_if(_entries.begin(), _entries.end(), [](const Entry& e) { return !e.Drawable; }),
                 _entries.end());
}

}  // namespace bw
