#pragma once
// The process-wide switches: one instance in the project container, living as long as the
// run and never saved. The level, the map, the start screen, the continue offer and the
// remote configuration share them through the container (each new game starts from these
// values, so tests need no resets).

namespace bw {

class GameStateController final {
 public:
  static constexpr int MaxLevel = 500;  // the last level of the map; never changes

  bool IsReturnFromLevelComplete = false;  // the map has a win to celebrate
  bool IsReturnFromStart = false;          // the map was entered from the start screen
  bool IsWatchedRVtoContinue = false;      // a rewarded video bought a continue in this level
  // Remote switches (the remote configuration writes them; the defaults are the shipped ones).
  int SkipMapUntilLvl = 0;                         // below this level "next" skips the map
  bool ItemPurchaseX2 = false;                     // store packs deliver twice
  bool EnableAnalytics = true;                     // analytics events are sent
  double MinimumTimeGamePlayToContinueFree = 0.0;  // seconds of play under which a continue is free
};

}  // namespace bw
