#pragma once
// One special offer.

#include <string>
#include <vector>

#include "game/economy/InAppPurchaseType.h"
#include "game/economy/RewardData.h"
#include "game/economy/SpecialOfferButtonType.h"

namespace bw {

struct SpecialOfferData final {
  int Id = 0;
  std::string Url;          // address of the offer's picture, downloaded at run time
  std::string UrlIcon;      // address of its icon
  int LevelRequired = 0;    // highest level reached must be at least this
  int AvailableAmount = 0;  // carried along; the game does not read it
  int NumberOfSessionsToShow = 0;
  InAppPurchaseType PurchaseType = InAppPurchaseType::offer1;  // 0 is no product
  SpecialOfferButtonType ButtonType = SpecialOfferButtonType::BuyNow;
  std::string ColorPrice;  // price text colour, "#RRGGBB"
  std::vector<RewardData> Rewards;
  std::vector<int> PaddlesSetsRewards;  // paddle-set ids the offer unlocks
  // Run time only, never in a JSON text: the downloaded picture and icon, as PictureShelf
  // names ("picture:offer1/1"); empty until downloaded.
  std::string OfferTexture2D;
  std::string IconTexture2D;

  bool operator==(const SpecialOfferData&) const = default;
};

}  // namespace bw
