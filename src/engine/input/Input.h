#pragma once
// Input as the game sees it: one pointer (mouse or the first finger) and the back key.
// The shell (window or script) queues raw events; at the start of each frame Dispatch()
// routes them: pointer events go to the top-most UI widget under them first (IPointerRouter),
// and to the play surface when no widget takes them; the back key goes to the router first
// (the top popup), then to the back-key subscribers, newest first.

#include <vector>

#include "engine/Math.h"
#include "engine/Observable.h"

namespace bw {

enum class PointerPhase { Down, Move, Up, Exit };

struct PointerEvent {
  PointerPhase Phase = PointerPhase::Down;
  Vec2 Position;  // device-screen pixels, origin top-left
};

class IPointerRouter {
 public:
  virtual ~IPointerRouter() = default;
  virtual bool RoutePointer(const PointerEvent& e) = 0;  // true: a widget took it
  virtual bool RouteBack() = 0;                          // true: the top popup took it
};

class Input final {
 public:
  void QueuePointer(PointerPhase phase, Vec2 position) { _queue.push_back({Kind::Pointer, {phase, position}}); }
  void QueueBack() { _queue.push_back({Kind::Back, {}}); }

  // Called once at the start of a frame (the engine's before-frame hook).
  void Dispatch();

  void SetRouter(IPointerRouter* router) { _router = router; }  // may be null

  // State after this frame's events.
  bool PointerHeld() const { return _held; }
  Vec2 PointerPosition() const { return _position; }
  bool PointerWentDown() const { return _wentDown; }  // during this frame
  bool PointerWentUp() const { return _wentUp; }
  bool BackPressed() const { return _backPressed; }

  // Pointer events that no widget took: the play surface (the level's finger area).
  Subject<PointerEvent>& PlaySurface() { return _playSurface; }
  // Back-key presses that no popup took. Handlers return true when they used the press;
  // the newest subscriber is asked first.
  using BackHandler = std::function<bool()>;
  Subscription SubscribeBack(BackHandler handler);

 private:
  enum class Kind { Pointer, Back };
  struct Queued {
    Kind What;
    PointerEvent Pointer;
  };
  std::vector<Queued> _queue;
  IPointerRouter* _router = nullptr;
  bool _held = false;
  Vec2 _position{};
  bool _wentDown = false;
  bool _wentUp = false;
  bool _backPressed = false;
  Subject<PointerEvent> _playSurface;
  struct BackEntry {
    std::uint64_t Id;
    BackHandler Handler;
  };
  std::shared_ptr<std::vector<BackEntry>> _back = std::make_shared<std::vector<BackEntry>>();
  std::uint64_t _nextBackId = 1;
};

}  // namespace bw
