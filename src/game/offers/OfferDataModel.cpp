/*
 * Converts the offer rotation's record to JSON text and back. FromJsonText checks the fields one
 * by one and stops at the first bad one, returning nothing and a reason, so callers get a complete
 * record or none.
 */
#include "game/offers/OfferDataModel.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "platform/DateTimeText.h"

namespace bw {

std::string OfferDataModel::ToJsonText() const {
  nlohmann::ordered_json j;
  j["OfferIndex"] = OfferIndex;
  j["SessionsShownOffer"] = SessionsShownOffer;
  // Written as text that DateTimeText::Parse must be able to read back in FromJsonText.
  j["DateNextOfferAvailable"] = DateTimeText::FormatLocalPrecise(DateNextOfferAvailable);
  return j.dump();
}

std::optional<OfferDataModel> OfferDataModel::FromJsonText(std::string_view text, std::string* error) {
  auto fail = [error](std::string why) -> std::optional<OfferDataModel> {
    // The error pointer may be null; the reason is then dropped.
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
  auto integer = [&j](const char* name) -> std::optional<int> {
    auto it = j.find(name);
    if (it == j.end() || !it->is_number_integer()) return std::nullopt;
    const auto v = it->get<long long>();
    // Checked while still a long long: 3000000000 would not fit an int and is refused, not cut
    // down. A number written as 1.0 already failed the integer test.
    if (v < 0 || v > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(v);
  };
  OfferDataModel model;
  const std::optional<int> index = integer("OfferIndex");
  if (!index) return fail("\"OfferIndex\" is not a whole number of 0 or more");
  const std::optional<int> sessions = integer("SessionsShownOffer");
  if (!sessions) return fail("\"SessionsShownOffer\" is not a whole number of 0 or more");
  auto date = j.find("DateNextOfferAvailable");
  if (date == j.end() || !date->is_string()) return fail("\"DateNextOfferAvailable\" is not a text");
  const std::optional<IDeviceClock::TimePoint> moment = DateTimeText::Parse(date->get<std::string>());
  if (!moment) return fail("\"DateNextOfferAvailable\" is not a date-time");
  model.OfferIndex = *index;
  model.SessionsShownOffer = *sessions;
  model.DateNextOfferAvailable = *moment;
  return model;
}

}  // namespace bw
