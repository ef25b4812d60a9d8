#pragma once
// Hides its object `_time` seconds (game time) after each time it is shown; hiding it earlier
// abandons the wait, so a new showing starts the time again.

#include "engine/Component.h"

namespace bw {

class DisableAfterXTime final : public Component {
 public:
  float _time = 1.0f;  // seconds

 protected:
  void OnStart() override;
  void OnEnable() override;

 private:
  Routine HideLater();
  bool _started = false;
};

}  // namespace bw
