/*
 * Fills in a gold pack's amount and decides whether its doubled-gold badge appears.
 */
#include "game/store/BuyItem.h"

#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/ui/UiText.h"
#include "game/level/GameStateController.h"
#include "game/store/FirstItemPurchase.h"

namespace bw {

void BuyItem::OnStart() {
  BuyBase::OnStart();
  if (_goldText) _goldText->Text = FormatN0(_goldAmount);
  if (!_firstItemPurchase) return;
  // The main label keeps the plain amount; only the badge shows the double, 2000 for a pack of
  // 1000.
  const bool doubled = _switches.ItemPurchaseX2;
  _firstItemPurchase->Object().SetActive(doubled);
  if (doubled) _firstItemPurchase->Setup(_goldAmount * 2);
}

// Reads the badge object's own active flag, which OnStart sets; an entry without a badge gives
// false.
bool BuyItem::ShowsDoubleBadge() const { return _firstItemPurchase && _firstItemPurchase->Object().ActiveSelf(); }

}  // namespace bw
