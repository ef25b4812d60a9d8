#include "engine/input/Input.h"

#include <algorithm>

namespace bw {

Subscription Input::SubscribeBack(BackHandler handler) {
  const std::uint64_t id = _nextBackId++;
  _back->push_back({id, std::move(handler)});
  std::weak_ptr<std::vector<BackEntry>> weak = _back;
  return Subscription([weak, id] {
    if (auto list = weak.lock())
      list->erase(std::remove_if(list->begin(), list->end(), [id](const BackEntry& e) { return e.Id == id; }),
                  list->end());
  });
}

void Input::Dispatch() {
  _wentDown = _wentUp = _backPressed = false;
  auto queue = std::move(_queue);
  _queue.clear();
  for (const Queued& q : queue) {
    if (q.What == Kind::Back) {
      _backPressed = true;
      if (_router && _router->RouteBack()) continue;
      auto handlers = *_back;  // a handler may unsubscribe itself
      for (auto it = handlers.rbegin(); it != handlers.rend(); ++it)
        if (it->Handler && it->Handler()) break;
      continue;
    }
    const PointerEvent& e = q.Pointer;
    _position = e.Position;
    if (e.Phase == PointerPhase::Down) {
      _held = true;
      _wentDown = true;
    } else if (e.Phase == PointerPhase::Up || e.Phase == PointerPhase::Exit) {
      _held = false;
      _wentUp = true;
    }
    if (_router && _router->RoutePointer(e)) continue;
    _playSurface.OnNext(e);
  }
}

}  // namespace bw
