#include "game/ui/DisableAfterXTime.h"

#include "engine/GameObject.h"

namespace bw {

void DisableAfterXTime::OnStart() {
  _started = true;
  StartRoutine(HideLater());
}

void DisableAfterXTime::OnEnable() {
  if (_started) StartRoutine(HideLater());  // the first showing is the first frame's
}

Routine DisableAfterXTime::HideLater() {
  co_await WaitSeconds{_time};
  Object().SetActive(false);
}

}  // namespace bw
