#pragma once
// What the game asks of the display: the frame rate it aims at, vertical sync, and whether
// the screen may dim and sleep while the game runs. The game sets the values; the shell that
// owns the window applies them (a headless run has nothing to apply them to).

namespace bw {

enum class SleepTimeout {
  SystemSetting,  // the device's own rule
  NeverSleep,     // the screen stays on while the game runs
};

struct DisplaySettings {
  static constexpr int DefaultFrameRate = 60;  // what the shell paces at while no rate is set
  int TargetFrameRate = 0;                     // frames per second; 0 = DefaultFrameRate
  bool VSync = true;
  SleepTimeout Sleep = SleepTimeout::SystemSetting;

  int FrameRate() const { return TargetFrameRate > 0 ? TargetFrameRate : DefaultFrameRate; }
};

}  // namespace bw
