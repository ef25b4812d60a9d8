/*
 * Writes the badge's gold amount with FormatN0, once its label is set.
 */
#include "game/store/FirstItemPurchase.h"

#include "engine/Format.h"
#include "engine/ui/UiText.h"

namespace bw {

void FirstItemPurchase::Setup(int amount) {
  if (_goldAmount) _goldAmount->Text = FormatN0(amount);
}

}  // namespace bw
