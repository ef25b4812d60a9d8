#pragma once
// The JSON form of the economy records: member names are the field names, enumerations are
// member names (a number that is a member is accepted too), nested records are objects and
// lists are arrays. A member missing from the text leaves the construction default; members
// naming no field are ignored.
//
// Every number field has sane bounds (a price is 0..1,000,000, a purchase adds 1..1,000, a chance
// is 0..100 percent, ...), texts and lists have a length limit, and a booster kind is priced once;
// a value outside them is refused like a value of the wrong type. The remote configuration reads
// its texts through the same functions, so its updates get the same checks.
//
// FromJson parses into a fresh record and assigns `out` only on success. On failure it writes
// one line naming record, field and problem to *error (or logs it when error is null), e.g.
//   BoostersEconomy.Boosters[1].BoosterType: unknown name "Laser"
//   BoostersEconomy.Boosters[0].Price: integer -1000 out of range 0..1000000
// and leaves `out` as it was: the record keeps its previous value (its construction default when
// the shipped file is read). Editor-only references (icons, object templates) are carried
// only when set, so remote texts need not name them.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/JsonText.h"
#include "engine/Log.h"
#include "game/economy/AdsEconomy.h"
#include "game/economy/BonusChancesEconomy.h"
#include "game/economy/BoostersEconomy.h"
#include "game/economy/DailyBonusEconomy.h"
#include "game/economy/GameEconomy.h"
#include "game/economy/PaddleSetsEconomy.h"
#include "game/economy/RewardData.h"
#include "game/economy/SpecialOfferEconomy.h"
#include "game/economy/TasksEconomy.h"
#include "game/economy/WelcomeBackEconomy.h"

namespace bw {

// Every record with a JSON form, for declaring and defining their functions in one list.
#define BW_ECONOMY_RECORDS(X) \
  X(GameEconomy)              \
  X(ContinueData)             \
  X(BonusChancesEconomy)      \
  X(BonusChances)             \
  X(BonusChanceData)          \
  X(BoostersEconomy)          \
  X(BoosterData)              \
  X(DailyBonusEconomy)        \
  X(DailyBonusData)           \
  X(AdsEconomy)               \
  X(AdLevelData)              \
  X(TasksEconomy)             \
  X(TaskItem)                 \
  X(RewardData)               \
  X(WelcomeBackEconomy)       \
  X(WelcomeBackReward)        \
  X(PaddleSetsEconomy)        \
  X(PaddleSetData)            \
  X(SpecialOfferEconomy)      \
  X(SpecialOfferData)

#define BW_ECONOMY_JSON(T)                                                         \
  bool FromJson(const nlohmann::json& json, T& out, std::string* error = nullptr); \
  nlohmann::json ToJson(const T& value);                                           \
  std::string_view RecordName(const T& value);

BW_ECONOMY_RECORDS(BW_ECONOMY_JSON)

#undef BW_ECONOMY_JSON

// For remote texts: parses the text (engine/JsonText.h), then maps it as FromJson does. An empty
// text or one that is not JSON fails the same way, with one line that does not quote it.
template <class T>
bool FromJsonText(std::string_view text, T& out, std::string* error = nullptr) {
  std::string why;
  std::optional<nlohmann::json> json = ParseJson(text, &why);
  if (!json) {
    std::string line = std::string(RecordName(out)) + ": not a JSON text (" + why + ")";
    if (error)
      *error = line;
    else
      Log::Error("{}", line);
    return false;
  }
  return FromJson(*json, out, error);
}

}  // namespace bw
