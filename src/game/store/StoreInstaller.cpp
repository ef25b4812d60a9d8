/*
 * Gives the project container one shared PurchaseLedger and one shared PurchaseDelivery, so
 * whoever resolves either from it works on the same object.
 */
#include "game/store/StoreInstaller.h"

#include "engine/Container.h"
#include "game/boosters/IBoosterSystem.h"
#include "game/economy/IGoldSystem.h"
#include "game/store/PurchaseDelivery.h"
#include "game/store/PurchaseLedger.h"
#include "platform/IKeyValueStore.h"

namespace bw {

void StoreInstaller::Install(Container& project) {
  project.BindSingle<PurchaseLedger>();
  project.BindSingle<PurchaseDelivery>();
}

}  // namespace bw
