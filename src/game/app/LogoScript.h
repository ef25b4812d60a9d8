#pragma once
// The logo over the start screen. The first time the start screen shows in a run (no advert
// facade made yet) it stays up for Time seconds and then hides; when the player comes back
// to the start screen later in the run it hides at once.

#include "engine/Component.h"

namespace bw {

class LogoScript final : public Component {
 public:
  static constexpr float DefaultSeconds = 2.0f;
  float Time = DefaultSeconds;  // how long the logo stays up

  void OnCreated() override;
  void OnStart() override;
};

}  // namespace bw
