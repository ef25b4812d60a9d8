/*
 * Turns SDL's controller events into the button and stick events that Input queues, for real pads
 * and for a software-made one alike. A map from joystick instance id to open controller decides
 * what counts: a button or axis event from a pad that is not in it is dropped. The last stick
 * position is kept between events, since SDL reports one axis at a time while Input takes both.
 * The virtual pad's setters change SDL's joystick, and what they did reaches Input through a later
 * Poll.
 */
#include "engine/input/SdlGamepads.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/Log.h"

namespace bw {

namespace {
// On false, out is left unset, so a caller may read it only after true. Buttons the game has no
// name for, such as the shoulders, end up there.
bool ToPadButton(Uint8 sdl, PadButton& out) {
  switch (sdl) {
    case SDL_CONTROLLER_BUTTON_A:
      out = PadButton::A;
      return true;
    case SDL_CONTROLLER_BUTTON_B:
      out = PadButton::B;
      return true;
    case SDL_CONTROLLER_BUTTON_START:
      out = PadButton::Start;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      out = PadButton::DpadLeft;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      out = PadButton::DpadRight;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      out = PadButton::DpadUp;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      out = PadButton::DpadDown;
      return true;
    default:
      return false;
  }
}

// The inverse of ToPadButton. Count is no real button and gives INVALID, which SetVirtualButton
// refuses.
int ToSdlButton(PadButton button) {
  switch (button) {
    case PadButton::A:
      return SDL_CONTROLLER_BUTTON_A;
    case PadButton::B:
      return SDL_CONTROLLER_BUTTON_B;
    case PadButton::Start:
      return SDL_CONTROLLER_BUTTON_START;
    case PadButton::DpadLeft:
      return SDL_CONTROLLER_BUTTON_DPAD_LEFT;
    case PadButton::DpadRight:
      return SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
    case PadButton::DpadUp:
      return SDL_CONTROLLER_BUTTON_DPAD_UP;
    case PadButton::DpadDown:
      return SDL_CONTROLLER_BUTTON_DPAD_DOWN;
    case PadButton::Count:
      break;
  }
  return SDL_CONTROLLER_BUTTON_INVALID;
}

Sint16 ToAxis(float v) { return static_cast<Sint16>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)); }
}  // namespace

struct SdlGamepads::State {
  std::map<SDL_JoystickID, SDL_GameController*> Open;
  Vec2 Stick{};
  SDL_Joystick* Virtual = nullptr;  // our handle on the virtual pad, null when unplugged
  SDL_JoystickID VirtualId = -1;

  // A device index shifts as pads come and go, so the pad is filed under its instance id. SDL also
  // announces pads that Start or PlugVirtual has already opened; the lookup makes that second call
  // do nothing.
  void OpenDevice(int deviceIndex) {
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (id < 0 || Open.count(id) || !SDL_IsGameController(deviceIndex)) return;
    if (SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex)) {
      Open[id] = pad;
      const char* name = SDL_GameControllerName(pad);
      Log::Info("Gamepad connected: {}", name ? name : "(unnamed)");
    }
  }
  void Close(SDL_JoystickID id, Input& input) {
    auto it = Open.find(id);
    if (it == Open.end()) return;
    SDL_GameControllerClose(it->second);
    Open.erase(it);
    Log::Info("Gamepad disconnected");
    // Nothing stays held on a pad that went away.
    input.QueuePadReleaseAll();
    // Without this, the next pad's first X event would be sent together with the old pad's Y.
    Stick = {};
  }
};

SdlGamepads::SdlGamepads() : _state(std::make_unique<State>()) {}

std::unique_ptr<SdlGamepads> SdlGamepads::Start() {
  // Pads keep working while another window has the focus: the game pauses itself then, and
  // a headless run has no window at all.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    Log::Warning("Gamepads: SDL's game-controller support did not start ({}); no gamepads", SDL_GetError());
    return nullptr;
  }
  // The constructor is private, so make_unique cannot call it. From here on the destructor
  // balances the SDL_InitSubSystem above.
  std::unique_ptr<SdlGamepads> pads(new SdlGamepads());
  for (int i = 0; i < SDL_NumJoysticks(); ++i) pads->_state->OpenDevice(i);
  return pads;
}

// Controllers and the virtual pad go first, while the subsystem they belong to is still running.
SdlGamepads::~SdlGamepads() {
  for (auto& [id, pad] : _state->Open) SDL_GameControllerClose(pad);
  _state->Open.clear();
  UnplugVirtual();
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

int SdlGamepads::Connected() const { return static_cast<int>(_state->Open.size()); }

void SdlGamepads::Poll(Input& input) {
  // SDL_PeepEvents does not gather device input itself, so without the pump a headless run would
  // see no events.
  SDL_PumpEvents();
  SDL_Event e;
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_CONTROLLERAXISMOTION, SDL_CONTROLLERSENSORUPDATE) > 0) {
    switch (e.type) {
      case SDL_CONTROLLERDEVICEADDED:
        // For an added pad, which is a device index; in the other controller events it is the
        // instance id.
        _state->OpenDevice(e.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        _state->Close(e.cdevice.which, input);
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP: {
        PadButton button;
        if (_state->Open.count(e.cbutton.which) && ToPadButton(e.cbutton.button, button))
          input.QueuePadButton(button, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
      }
      case SDL_CONTROLLERAXISMOTION: {
        if (!_state->Open.count(e.caxis.which)) break;
        // The axis runs from -32768 to 32767, so full left would be slightly below -1 without the
        // max.
        const float v = std::max(-1.0f, static_cast<float>(e.caxis.value) / 32767.0f);
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
          _state->Stick.x = v;
        } else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
          _state->Stick.y = v;
        } else {
          break;
        }
        input.QueuePadStick(_state->Stick);
        break;
      }
      default:
        break;
    }
  }
  // The raw joystick events of the same pads are not used: drop them so they do not pile up.
  SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_JOYBATTERYUPDATED);
}

bool SdlGamepads::PlugVirtual() {
  if (_state->Virtual) return true;
  SDL_VirtualJoystickDesc desc;
  SDL_zero(desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  // With SDL's full counts, the controller constants can serve directly as the virtual joystick's
  // button and axis numbers.
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "Virtual gamepad";
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  if (index < 0) {
    Log::Warning("Gamepads: no virtual pad ({})", SDL_GetError());
    return false;
  }
  _state->Virtual = SDL_JoystickOpen(index);
  // A pad that cannot be opened is detached again, so a later try does not leave two.
  if (!_state->Virtual) {
    SDL_JoystickDetachVirtual(index);
    return false;
  }
  _state->VirtualId = SDL_JoystickInstanceID(_state->Virtual);
  _state->OpenDevice(index);  // at once, so the first press already counts
  return true;
}

void SdlGamepads::UnplugVirtual() {
  if (!_state->Virtual) return;
  SDL_JoystickClose(_state->Virtual);
  _state->Virtual = nullptr;
  // The index from PlugVirtual may have shifted since, so the pad is looked up by its instance id.
  for (int i = 0; i < SDL_NumJoysticks(); ++i)
    if (SDL_JoystickGetDeviceInstanceID(i) == _state->VirtualId) SDL_JoystickDetachVirtual(i);
  _state->VirtualId = -1;  // the unplugged event closes the game's controller on the next Poll
}

bool SdlGamepads::VirtualPlugged() const { return _state->Virtual != nullptr; }

bool SdlGamepads::SetVirtualButton(PadButton button, bool down) {
  const int sdl = ToSdlButton(button);
  return _state->Virtual && sdl != SDL_CONTROLLER_BUTTON_INVALID &&
         SDL_JoystickSetVirtualButton(_state->Virtual, sdl, down ? 1 : 0) == 0;
}

bool SdlGamepads::SetVirtualStick(Vec2 stick) {
  // SDL returns 0 on success. If X is refused, Y is not set.
  return _state->Virtual &&
         SDL_JoystickSetVirtualAxis(_state->Virtual, SDL_CONTROLLER_AXIS_LEFTX, ToAxis(stick.x)) == 0 &&
         SDL_JoystickSetVirtualAxis(_state->Virtual, SDL_CONTROLLER_AXIS_LEFTY, ToAxis(stick.y)) == 0;
}

}  // namespace bw
