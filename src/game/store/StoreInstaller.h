#pragma once
// Binds the store's project-wide services: the purchase ledger and the delivery that writes
// through it. Called by GameApp after CoreInstaller (it needs the wallet and the boosters).

namespace bw {

class Container;

struct StoreInstaller {
  static void Install(Container& project);
};

}  // namespace bw
