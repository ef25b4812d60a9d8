#pragma once
// Input as the game sees it: one pointer (the mouse or the first finger), the back key, the
// keyboard's game keys and the gamepads' buttons and left stick.
//
// The shell (window or script) queues raw events; at the start of each frame Dispatch() routes
// them:
// - pointer events go to the top-most UI widget under them first (IPointerRouter), and to the
//   play surface when no widget takes them;
// - the back key (Esc, the Android back key, a gamepad's B) goes to the router first (the top
//   popup), then to the back-key subscribers, newest first;
// - Tab and the arrows (and the d-pad and stick) move the UI's focus, Enter (and a gamepad's A
//   while a focus shows) presses the focused widget. While something in the game claims the
//   directions (ClaimDirections: the level's paddle) and no modal popup is up, arrows, d-pad
//   and stick are left to the game;
// - every other key and button is left to the game, which reads it after Dispatch
//   (KeyWentDown, KeyHeld, PadWentDown, PadHeld, PadStick).

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Math.h"
#include "engine/Observable.h"

namespace bw {

enum class PointerPhase { Down, Move, Up, Exit };
// A finger (touch screen, or a script's touch) or the desktop mouse, which moves without a
// press (a hover) and whose press is a click.
enum class PointerSource { Touch, Mouse };

struct PointerEvent {
  PointerPhase Phase = PointerPhase::Down;
  Vec2 Position;  // device-screen pixels, origin top-left
  PointerSource Source = PointerSource::Touch;
};

// The keys the game uses (Esc is the back key: QueueBack).
enum class Key { Left, Right, Up, Down, A, D, Space, Enter, Tab, P, F11, Count };
// A game controller's buttons (B is the back key), in the layout of a common gamepad.
enum class PadButton { A, B, Start, DpadLeft, DpadRight, DpadUp, DpadDown, Count };

// A step of the UI's focus.
enum class FocusMove { Next, Previous, Left, Right, Up, Down };

class IPointerRouter {
 public:
  virtual ~IPointerRouter() = default;
  virtual bool RoutePointer(const PointerEvent& e) = 0;  // true: a widget took it
  virtual bool RouteBack() = 0;                          // true: the top popup took it
  // True when the focus moved (or first showed). Directional moves are offered with
  // `directionsClaimed` when the game wants them; the router takes them then only while a
  // modal popup covers the game.
  virtual bool RouteFocusMove(FocusMove /*move*/, bool /*directionsClaimed*/) { return false; }
  // The press key (Enter, a gamepad's A) went down or up. True when the focused widget took it
  // (or, with showFocus, when a focus was shown instead).
  virtual bool RouteFocusPress(bool /*down*/, bool /*showFocus*/) { return false; }
  // The player switched between the keyboard or a gamepad (true) and the pointer (false).
  virtual void SetKeyboardMode(bool /*on*/) {}
  // After each frame's events: what is on screen may have changed (a popup opened).
  virtual void AfterDispatch() {}
};

class Input final {
 public:
  void QueuePointer(PointerPhase phase, Vec2 position, PointerSource source = PointerSource::Touch) {
    _queue.push_back({Kind::Pointer, {phase, position, source}});
  }
  void QueueBack() { _queue.push_back({Kind::Back, {}}); }
  // A key went down or up; shift: Shift was held (Shift+Tab steps the focus back).
  void QueueKey(Key key, bool down, bool shift = false);
  void QueuePadButton(PadButton button, bool down);
  // The left stick's position, each axis -1 (left, up) .. 1 (right, down).
  void QueuePadStick(Vec2 stick);
  // The pad is gone (unplugged): every pad button is released and the stick centred.
  void QueuePadReleaseAll();

  // Called once at the start of a frame (the engine's before-frame hook).
  void Dispatch();

  void SetRouter(IPointerRouter* router) { _router = router; }  // may be null

  // State after this frame's events.
  bool PointerHeld() const { return _held; }
  Vec2 PointerPosition() const { return _position; }
  bool PointerWentDown() const { return _wentDown; }  // during this frame
  bool PointerWentUp() const { return _wentUp; }
  bool BackPressed() const { return _backPressed; }

  bool KeyHeld(Key key) const { return _keyHeld[Index(key)]; }
  // Went down this frame and the UI did not take it.
  bool KeyWentDown(Key key) const { return _keyDown[Index(key)]; }
  bool PadHeld(PadButton button) const { return _padHeld[Index(button)]; }
  bool PadWentDown(PadButton button) const { return _padDown[Index(button)]; }
  Vec2 PadStick() const { return _stick; }  // with the dead zone applied: 0 near the centre
  // True from the frame a key or pad button was last used until the pointer is next used.
  bool KeyboardMode() const { return _keyboardMode; }

  // Pointer events that no widget took: the play surface (the level's finger area).
  Subject<PointerEvent>& PlaySurface() { return _playSurface; }
  // Back-key presses that no popup took. Handlers return true when they used the press;
  // the newest subscriber is asked first.
  using BackHandler = std::function<bool()>;
  Subscription SubscribeBack(BackHandler handler);
  // While the subscription lives, arrows, d-pad and stick belong to the game unless a modal
  // popup is up (the level's paddle steers with them).
  Subscription ClaimDirections();
  bool DirectionsClaimed() const { return *_directionClaims > 0; }

  static constexpr float StickDeadZone = 0.2f;  // of full tilt
  static constexpr float StickStep = 0.6f;      // a tilt past this steps the focus once

 private:
  enum class Kind { Pointer, Back, Key, Pad, Stick };
  struct Queued {
    Kind What;
    PointerEvent Pointer;
    int Code = 0;  // Key or PadButton
    bool Down = false;
    bool Shift = false;
    Vec2 Stick{};
  };
  template <class E>
  static constexpr std::size_t Index(E e) {
    return static_cast<std::size_t>(e);
  }
  void SetKeyboardMode(bool on);
  void DispatchBack();
  void DispatchKey(Key key, bool down, bool shift);
  void DispatchPad(PadButton button, bool down);
  void DispatchStick(Vec2 stick);
  bool Focus(FocusMove move);

  std::vector<Queued> _queue;
  std::vector<Queued> _dispatching;  // the buffer of the events being dispatched
  IPointerRouter* _router = nullptr;
  bool _held = false;
  Vec2 _position{};
  bool _wentDown = false;
  bool _wentUp = false;
  bool _backPressed = false;
  std::array<bool, static_cast<std::size_t>(Key::Count)> _keyHeld{};
  std::array<bool, static_cast<std::size_t>(Key::Count)> _keyDown{};
  std::array<bool, static_cast<std::size_t>(PadButton::Count)> _padHeld{};
  std::array<bool, static_cast<std::size_t>(PadButton::Count)> _padDown{};
  Vec2 _stick{};
  bool _keyboardMode = false;
  bool _pressByPad = false;  // the focused widget is held by the pad's A (its release ends it)
  Subject<PointerEvent> _playSurface;
  struct BackEntry {
    std::uint64_t Id;
    BackHandler Handler;
  };
  std::shared_ptr<std::vector<BackEntry>> _back = std::make_shared<std::vector<BackEntry>>();
  std::uint64_t _nextBackId = 1;
  std::shared_ptr<int> _directionClaims = std::make_shared<int>(0);
};

}  // namespace bw
