#pragma once
// Binds the store's project-wide services: the purchase ledger and the delivery that writes
// through it, and declares the store's signals on the bus (StoreSignals.h). Called by GameApp
// after CoreInstaller (it needs the wallet, the booster inventory and the bus).

namespace bw {

class Container;

struct StoreInstaller {
  static void Install(Container& project);
};

}  // namespace bw
