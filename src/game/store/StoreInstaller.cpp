#include "game/store/StoreInstaller.h"

#include "engine/Container.h"
#include "engine/SignalBus.h"
#include "game/boosters/IBoosterSystem.h"
#include "game/economy/IGoldSystem.h"
#include "platform/IKeyValueStore.h"
#include "game/store/PurchaseDelivery.h"
#include "game/store/PurchaseLedger.h"
#include "game/store/StoreSignals.h"

namespace bw {

void StoreInstaller::Install(Container& project) {
  project.BindSingle<PurchaseLedger>();
  project.BindSingle<PurchaseDelivery>();
  if (auto* bus = project.TryResolve<SignalBus>()) {
    bus->DeclareSignal<StoreOpenedSignal>();
    bus->DeclareSignal<InAppPurchaseSignal>();
  }
}

}  // namespace bw
