#pragma once
// The special offers' rotation over sessions, saved under "OfferDataModel" as one JSON text,
// members in this order and without spaces:
//   {"OfferIndex":1,"SessionsShownOffer":0,"DateNextOfferAvailable":"2026-12-17T19:30:00.0000000+01:00"}
// (the date in the device's local time with seven digits of the second and its offset).

#include <optional>
#include <string>
#include <string_view>

#include "engine/Clock.h"

namespace bw {

struct OfferDataModel {
  int OfferIndex = 0;                                // into the offers available now
  int SessionsShownOffer = 0;                        // runs in which the current offer was shown
  IDeviceClock::TimePoint DateNextOfferAvailable{};  // no offer before this moment

  // A new model: the first offer, never shown, available from `now`.
  static OfferDataModel Fresh(IDeviceClock::TimePoint now) { return {0, 0, now}; }

  std::string ToJsonText() const;
  // The model of a stored text, or nullopt with one line on what is wrong with it (not JSON,
  // a member missing or of the wrong type, a date that does not read).
  static std::optional<OfferDataModel> FromJsonText(std::string_view text, std::string* error);

  bool operator==(const OfferDataModel&) const = default;
};

}  // namespace bw
