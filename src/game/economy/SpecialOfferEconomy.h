/*
 * A plain settings record that the economy service finds by its type; it only holds values and
 * does not itself decide when an offer appears.
 */
#pragma once
// The special-offer schedule and the offers.

#include <string_view>
#include <vector>

#include "game/economy/IGameEconomy.h"
#include "game/economy/SpecialOfferData.h"

namespace bw {

class SpecialOfferEconomy final : public IGameEconomy {
 public:
  static constexpr std::string_view TypeName = "SpecialOfferEconomy";

  bool SpecialOfferActive = false;
  bool ShowOfferFromStart = false;
  int SessionToStartShow = 0;
  int DelayBetweenOffersHours = 0;
  int ShowAfterXFailedReturnToMap = 0;
  std::vector<SpecialOfferData> Offers;

  // The offers are compared whole, run-time picture names included, so a record with downloaded
  // pictures differs from a freshly read one.
  bool operator==(const SpecialOfferEconomy&) const = default;
};

}  // namespace bw
