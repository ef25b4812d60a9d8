/*
 * Forwards to the same StorePage call the rating popup's button uses.
 */
#include "game/hud/RateUs.h"

#include "game/hud/StorePage.h"

namespace bw {

void RateUs::Rateus() { StorePage::RateAndOpen(_store, _resources, _opener); }

}  // namespace bw
