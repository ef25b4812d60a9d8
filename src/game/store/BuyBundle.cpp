/*
 * Applies a bundle's purchase limit from its stored count.
 */
#include "game/store/BuyBundle.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/ui/UiText.h"
#include "game/economy/EconomyEnumNames.h"
#include "platform/IKeyValueStore.h"

namespace bw {

void BuyBundle::RefreshLimit() {
  // Both clamps keep the label in range: with a limit of 2, a count of -1 shows "Available 2/2"
  // and a count of 3 shows "Available 0/2".
  const int bought = std::max(0, _store.GetInt(EnumName(InAppPurchaseType), 0));
  if (_availableText)
    _availableText->Text = fmt::format("Available {}/{}", std::max(0, _maxAvailable - bought), _maxAvailable);
  if (bought >= _maxAvailable) {
    IsActive = false;
    Object().SetActive(false);
  }
}

void BuyBundle::BundlePurchased() { RefreshLimit(); }

}  // namespace bw
