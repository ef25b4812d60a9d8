/*
 * Collects key, pad, stick and pointer events in a queue and plays them out in order when Dispatch
 * runs. Each event first updates the held state, then is offered to the router if one is set. What
 * the router does not take is left for the game as went-down flags, play surface events or back
 * handlers. The went-down, went-up and back flags last until the next Dispatch, so they must be
 * read between two calls.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

namespace bw {

namespace {
// Subtracting the zone before scaling makes the output grow from 0 at its edge instead of jumping.
// If the zone were 0.2, a tilt of 0.6 would give 0.4 / 0.8 = 0.5, with the sign of v kept.
float DeadZone(float v) {
  const float a = std::fabs(v);
  if (a <= Input::StickDeadZone) return 0.0f;
  // Rescaled so the value still reaches 1 at full tilt.
  return std::copysign(std::min(1.0f, (a - Input::StickDeadZone) / (1.0f - Input::StickDeadZone)), v);
}
}  // namespace

void Input::QueueKey(Key key, bool down, bool shift) {
  Queued q{Kind::Key, {}};
  q.Code = static_cast<int>(key);
  q.Down = down;
  q.Shift = shift;
  _queue.push_back(q);
}

void Input::QueuePadButton(PadButton button, bool down) {
  Queued q{Kind::Pad, {}};
  q.Code = static_cast<int>(button);
  q.Down = down;
  _queue.push_back(q);
}

void Input::QueuePadStick(Vec2 stick) {
  Queued q{Kind::Stick, {}};
  q.Stick = stick;
  _queue.push_back(q);
}

// Queues releases rather than clearing the held state directly, so DispatchPad sees them and a
// widget pressed with A also gets its release.
void Input::QueuePadReleaseAll() {
  for (std::size_t i = 0; i < _padHeld.size(); ++i)
    if (_padHeld[i]) QueuePadButton(static_cast<PadButton>(i), false);
  QueuePadStick({});
}

Subscription Input::SubscribeBack(BackHandler handler) {
  const std::uint64_t id = _nextBackId++;
  _back->push_back({id, std::move(handler)});
  // A weak pointer lets the subscription outlive this object: once the list is gone, ending it
  // does nothing.
  std::weak_ptr<std::vector<BackEntry>> weak = _back;
  return Subscription([weak, id] {
    if (auto list = weak.lock())
      list->erase(std::remove_if(list->begin(), list->end(), [id](const BackEntry& e) { return e.Id == id; }),
                  list->end());
  });
}

Subscription Input::ClaimDirections() {
  // A count rather than a flag, so claims can overlap: with two open, ending one leaves 1.
  ++*_directionClaims;
  std::weak_ptr<int> weak = _directionClaims;
  return Subscription([weak] {
    if (auto claims = weak.lock()) --*claims;
  });
}

void Input::Dispatch() {
  _wentDown = _wentUp = _backPressed = false;
  _keyDown.fill(false);
  _padDown.fill(false);
  // Events queued by a handler wait for the next frame; the buffer is kept from frame to frame.
  std::vector<Queued> queue = std::move(_dispatching);
  // Two buffers trade places: _queue receives this emptied one with its capacity, while the local
  // one holds the events. A handler that queues more therefore cannot disturb the loop below.
  queue.clear();
  queue.swap(_queue);
  for (const Queued& q : queue) {
    switch (q.What) {
      case Kind::Back:
        DispatchBack();
        continue;
      case Kind::Key:
        DispatchKey(static_cast<Key>(q.Code), q.Down, q.Shift);
        continue;
      case Kind::Pad:
        DispatchPad(static_cast<PadButton>(q.Code), q.Down);
        continue;
      case Kind::Stick:
        DispatchStick(q.Stick);
        continue;
      case Kind::Pointer:
        // Only pointer events leave the switch this way; the other kinds have already continued
        // with the next event.
        break;
    }
    const PointerEvent& e = q.Pointer;
    _position = e.Position;
    // A press and release within one Dispatch leave both edge flags true and _held false, so a
    // quick tap can still be seen.
    if (e.Phase == PointerPhase::Down) {
      _held = true;
      _wentDown = true;
      SetKeyboardMode(false);
    } else if (e.Phase == PointerPhase::Up || e.Phase == PointerPhase::Exit) {
      _held = false;
      _wentUp = true;
    }
    if (_router && _router->RoutePointer(e)) continue;
    _playSurface.OnNext(e);
  }
  if (_router) _router->AfterDispatch();
  _dispatching = std::move(queue);
}

void Input::SetKeyboardMode(bool on) {
  if (_keyboardMode == on) return;
  _keyboardMode = on;
  if (_router) _router->SetKeyboardMode(on);
}

void Input::DispatchBack() {
  // Set before routing, so the flag shows even when the router takes the press.
  _backPressed = true;
  if (_router && _router->RouteBack()) return;
  // Newest handlers run first, until one returns true. Changes to the list during this pass count
  // from the next back press.
  auto handlers = *_back;  // a handler may unsubscribe itself
  for (auto it = handlers.rbegin(); it != handlers.rend(); ++it)
    if (it->Handler && it->Handler()) break;
}

bool Input::Focus(FocusMove move) {
  // Next and Previous follow tab order, so a claim on the directions does not affect them.
  const bool directional = move != FocusMove::Next && move != FocusMove::Previous;
  return _router && _router->RouteFocusMove(move, directional && DirectionsClaimed());
}

void Input::DispatchKey(Key key, bool down, bool shift) {
  const bool wasHeld = _keyHeld[Index(key)];
  _keyHeld[Index(key)] = down;
  if (!down) {
    // _pressByPad records which device pressed the widget, so letting go of Enter does not end a
    // press made with A.
    if (key == Key::Enter && _router && !_pressByPad) _router->RouteFocusPress(false, false);
    return;
  }
  if (wasHeld) return;                         // a repeat
  if (key != Key::F11) SetKeyboardMode(true);  // full screen is not playing with the keyboard
  bool taken = false;
  switch (key) {
    case Key::Tab:
      taken = Focus(shift ? FocusMove::Previous : FocusMove::Next);
      break;
    case Key::Left:
      taken = Focus(FocusMove::Left);
      break;
    case Key::Right:
      taken = Focus(FocusMove::Right);
      break;
    case Key::Up:
      taken = Focus(FocusMove::Up);
      break;
    case Key::Down:
      taken = Focus(FocusMove::Down);
      break;
    case Key::Enter:
      taken = _router && _router->RouteFocusPress(true, true);
      if (taken) _pressByPad = false;
      break;
    default:
      break;
  }
  // A key the router took is kept out of _keyDown so the game does not act on it as well; _keyHeld
  // still shows it.
  if (!taken) _keyDown[Index(key)] = true;
}

void Input::DispatchPad(PadButton button, bool down) {
  const bool wasHeld = _padHeld[Index(button)];
  _padHeld[Index(button)] = down;
  if (!down) {
    if (button == PadButton::A && _router && _pressByPad) _router->RouteFocusPress(false, false);
    return;
  }
  if (wasHeld) return;
  SetKeyboardMode(true);
  bool taken = false;
  switch (button) {
    case PadButton::B:
      DispatchBack();
      // B always counts as taken, so it shows up through _backPressed and not in _padDown.
      taken = true;
      break;
    case PadButton::DpadLeft:
      taken = Focus(FocusMove::Left);
      break;
    case PadButton::DpadRight:
      taken = Focus(FocusMove::Right);
      break;
    case PadButton::DpadUp:
      taken = Focus(FocusMove::Up);
      break;
    case PadButton::DpadDown:
      taken = Focus(FocusMove::Down);
      break;
    case PadButton::A:
      // A presses the focused widget while a focus shows; otherwise it is the game's (launch).
      taken = _router && _router->RouteFocusPress(true, false);
      if (taken) _pressByPad = true;
      break;
    default:
      break;
  }
  if (!taken) _padDown[Index(button)] = true;
}

void Input::DispatchStick(Vec2 stick) {
  const Vec2 before = _stick;
  _stick = {DeadZone(stick.x), DeadZone(stick.y)};
  if (_stick.x != 0.0f || _stick.y != 0.0f) SetKeyboardMode(true);
  // A tilt past the step moves the focus once; the stick has to come back before the next.
  auto crossed = [](float from, float to) { return std::fabs(from) < StickStep && std::fabs(to) >= StickStep; };
  // Only the size of the tilt is compared, so a flick straight from full left to full right does
  // not count as a new step. The axes are checked separately, and a diagonal tilt can move the
  // focus twice.
  if (crossed(before.x, _stick.x)) Focus(_stick.x < 0.0f ? FocusMove::Left : FocusMove::Right);
  if (crossed(before.y, _stick.y)) Focus(_stick.y < 0.0f ? FocusMove::Up : FocusMove::Down);
}

}  // namespace bw
