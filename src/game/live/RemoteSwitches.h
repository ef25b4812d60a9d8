#pragma once
// The four process-wide switches that the remote configuration sets, read from the active
// document in one go and stored in one place. A key the document does not hold (an offline
// start, or a document that leaves it out) gives the switch's starting value, so analytics
// stays on unless the document turns it off.

namespace bw {

class GameStateController;
class RemoteConfigService;

struct RemoteSwitches {
  int SkipMapUntilLvl = 0;  // the low 32 bits of the 64-bit value
  bool ItemPurchaseX2 = false;
  bool EnableAnalytics = true;
  double MinimumTimeGamePlayToContinueFree = 0.0;  // seconds

  static RemoteSwitches Read(const RemoteConfigService& config);
  static RemoteSwitches Current(const GameStateController& switches);  // as the game holds them now
  void Store(GameStateController& switches) const;
};

}  // namespace bw
