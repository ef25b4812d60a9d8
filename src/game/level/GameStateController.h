#pragma once
// Process-wide switches: they live as long as the process and are never saved.

namespace bw {

struct GameStateController {
  static inline bool IsReturnFromLevelComplete = false;
  static inline bool IsReturnFromStart = false;
  static inline bool IsWatchedRVtoContinue = false;
  static inline int SkipMapUntilLvl = 0;
  static inline bool ItemPurchaseX2 = false;
  static inline bool EnableAnalytics = true;
  static inline double MinimumTimeGamePlayToContinueFree = 0.0;  // seconds
  static constexpr int MaxLevel = 500;

  // Back to the values a fresh process starts with (tests run many games in one process).
  static void Reset() {
    IsReturnFromLevelComplete = false;
    IsReturnFromStart = false;
    IsWatchedRVtoContinue = false;
    SkipMapUntilLvl = 0;
    ItemPurchaseX2 = false;
    EnableAnalytics = true;
    MinimumTimeGamePlayToContinueFree = 0.0;
  }
};

}  // namespace bw
