#include "game/economy/EconomyJson.h"

#include <charconv>
#include <cstdlib>
#include <limits>
#include <type_traits>
#include <vector>

#include "game/economy/EconomyEnumNames.h"
#include "game/economy/GameEconomyInstaller.h"

namespace bw {
namespace {

using nlohmann::json;

// Names used at the start of an error line.
template <class T>
constexpr std::string_view kRecordName = T::TypeName;
template <>
constexpr std::string_view kRecordName<ContinueData> = "ContinueData";
template <>
constexpr std::string_view kRecordName<BonusChances> = "BonusChances";
template <>
constexpr std::string_view kRecordName<BonusChanceData> = "BonusChanceData";
template <>
constexpr std::string_view kRecordName<BoosterData> = "BoosterData";
template <>
constexpr std::string_view kRecordName<DailyBonusData> = "DailyBonusData";
template <>
constexpr std::string_view kRecordName<AdLevelData> = "AdLevelData";
template <>
constexpr std::string_view kRecordName<TaskItem> = "TaskItem";
template <>
constexpr std::string_view kRecordName<RewardData> = "RewardData";
template <>
constexpr std::string_view kRecordName<WelcomeBackReward> = "WelcomeBackReward";
template <>
constexpr std::string_view kRecordName<PaddleSetData> = "PaddleSetData";
template <>
constexpr std::string_view kRecordName<SpecialOfferData> = "SpecialOfferData";
template <>
constexpr std::string_view kRecordName<GameEconomyInstaller> = "GameEconomyInstaller";

// Each record's fields in their order. `v(name, field)` for carried fields, `v.Editor(name,
// field)` for editor references, written only when set.
template <class V>
void Fields(GameEconomy& r, V& v) {
  v("GoldStart", r.GoldStart);
  v("FreeContinueUntilLevel", r.FreeContinueUntilLevel);
  v("OutOfMoves", r.OutOfMoves);
  v("OutOfBalls", r.OutOfBalls);
  v("TasksRewardMultiplier", r.TasksRewardMultiplier);
}
template <class V>
void Fields(ContinueData& r, V& v) {
  v("Moves", r.Moves);
  v("Cost", r.Cost);
  v("CanContinueWithRv", r.CanContinueWithRv);
}
template <class V>
void Fields(BonusChancesEconomy& r, V& v) {
  v("GameBonusChances", r.GameBonusChances);
}
template <class V>
void Fields(BonusChances& r, V& v) {
  v("UntilLevel", r.UntilLevel);
  v("ChanceToCreateBonus", r.ChanceToCreateBonus);
  v("CountFails", r.CountFails);
  v("ChanceToCreateBonusInHelp", r.ChanceToCreateBonusInHelp);
  v("BonusChanceDatas", r.BonusChanceDatas);
}
template <class V>
void Fields(BonusChanceData& r, V& v) {
  v("BonusType", r.BonusType);
  v("Chance", r.Chance);
  v("UsedForHelp", r.UsedForHelp);
  v("HelpChance", r.HelpChance);
  v.Editor("BonusObject", r.BonusObject);
}
template <class V>
void Fields(BoostersEconomy& r, V& v) {
  v("Boosters", r.Boosters);
}
template <class V>
void Fields(BoosterData& r, V& v) {
  v("BoosterType", r.BoosterType);
  v("Price", r.Price);
  v("PurchaseAmount", r.PurchaseAmount);
}
template <class V>
void Fields(DailyBonusEconomy& r, V& v) {
  v("Reward", r.Reward);
}
template <class V>
void Fields(DailyBonusData& r, V& v) {
  v("RewardType", r.RewardType);
  v("Amount", r.Amount);
  v.Editor("GiftIcon", r.GiftIcon);
}
template <class V>
void Fields(AdsEconomy& r, V& v) {
  v("ShowBanner", r.ShowBanner);
  v("MinLevelForBanner", r.MinLevelForBanner);
  v("MinLevelForAd", r.MinLevelForAd);
  v("RvEveryXAds", r.RvEveryXAds);
  v("MinFreeGoldReward", r.MinFreeGoldReward);
  v("MaxFreeGoldReward", r.MaxFreeGoldReward);
  v("MaxFreeGoldAvailable", r.MaxFreeGoldAvailable);
  v("FreeGoldEverySeconds", r.FreeGoldEverySeconds);
  v("AdLevels", r.AdLevels);
  v("ForceFirstAd", r.ForceFirstAd);
}
template <class V>
void Fields(AdLevelData& r, V& v) {
  v("UntilLevel", r.UntilLevel);
  v("DurationTime", r.DurationTime);
}
template <class V>
void Fields(TasksEconomy& r, V& v) {
  v("UnlockAtLevel", r.UnlockAtLevel);
  v("TasksItems1", r.TasksItems1);
  v("TasksItems2", r.TasksItems2);
  v("TasksItems3", r.TasksItems3);
  v("TasksItems4", r.TasksItems4);
  v("TasksItems5", r.TasksItems5);
}
template <class V>
void Fields(TaskItem& r, V& v) {
  v("TaskNumberType", r.TaskNumberType);
  v("TaskType", r.TaskType);
  v("Target", r.Target);
  v("Description", r.Description);
  v.Editor("Icon", r.Icon);
  v("Reward", r.Reward);
}
template <class V>
void Fields(RewardData& r, V& v) {
  v("RewardType", r.RewardType);
  v("Amount", r.Amount);
}
template <class V>
void Fields(WelcomeBackEconomy& r, V& v) {
  v("Hours", r.Hours);
  v("MaxTimes", r.MaxTimes);
  v("Rewards", r.Rewards);
}
template <class V>
void Fields(WelcomeBackReward& r, V& v) {
  v("Rewards", r.Rewards);
}
template <class V>
void Fields(PaddleSetsEconomy& r, V& v) {
  v("PaddlesSets", r.PaddlesSets);
}
template <class V>
void Fields(PaddleSetData& r, V& v) {
  v("Id", r.Id);
  v("UnlockType", r.UnlockType);
  v("Value", r.Value);
}
template <class V>
void Fields(SpecialOfferEconomy& r, V& v) {
  v("SpecialOfferActive", r.SpecialOfferActive);
  v("ShowOfferFromStart", r.ShowOfferFromStart);
  v("SessionToStartShow", r.SessionToStartShow);
  v("DelayBetweenOffersHours", r.DelayBetweenOffersHours);
  v("ShowAfterXFailedReturnToMap", r.ShowAfterXFailedReturnToMap);
  v("Offers", r.Offers);
}
template <class V>
void Fields(SpecialOfferData& r, V& v) {
  v("Id", r.Id);
  v("Url", r.Url);
  v("UrlIcon", r.UrlIcon);
  v("LevelRequired", r.LevelRequired);
  v("AvailableAmount", r.AvailableAmount);
  v("NumberOfSessionsToShow", r.NumberOfSessionsToShow);
  v("PurchaseType", r.PurchaseType);
  v("ButtonType", r.ButtonType);
  v("ColorPrice", r.ColorPrice);
  v("Rewards", r.Rewards);
  v("PaddlesSetsRewards", r.PaddlesSetsRewards);
}
template <class V>
void Fields(GameEconomyInstaller& r, V& v) {
  v("GameEconomy", r.GameEconomy);
  v("GameBonusEconomy", r.GameBonusEconomy);
  v("BoostersEconomy", r.BoostersEconomy);
  v("DailyBonusEconomy", r.DailyBonusEconomy);
  v("AdsEconomy", r.AdsEconomy);
  v("TasksEconomy", r.TasksEconomy);
  v("WelcomeBackEconomy", r.WelcomeBackEconomy);
  v("PaddleSetsEconomy", r.PaddleSetsEconomy);
  v("SpecialOfferEconomy", r.SpecialOfferEconomy);
}

template <class T>
struct IsVector : std::false_type {};
template <class U>
struct IsVector<std::vector<U>> : std::true_type {};

// Walks a JSON value onto a record, keeping the path for the one error line.
class Reader final {
 public:
  explicit Reader(std::string_view root) : _path(root) {}

  bool Failed() const { return _failed; }
  const std::string& Error() const { return _error; }

  template <class T>
  void Read(const json& j, T& out) {
    if constexpr (std::is_same_v<T, bool>) {
      if (!j.is_boolean()) return Fail("expected true or false, got " + Describe(j));
      out = j.get<bool>();
    } else if constexpr (std::is_same_v<T, int>) {
      if (!j.is_number_integer()) return Fail("expected an integer, got " + Describe(j));
      if (j.is_number_unsigned() ? j.get<std::uint64_t>() > std::uint64_t{std::numeric_limits<int>::max()}
                                 : (j.get<std::int64_t>() < std::numeric_limits<int>::min() ||
                                    j.get<std::int64_t>() > std::numeric_limits<int>::max()))
        return Fail("integer " + j.dump() + " out of range");
      out = static_cast<int>(j.get<std::int64_t>());
    } else if constexpr (std::is_same_v<T, float>) {
      if (!j.is_number()) return Fail("expected a number, got " + Describe(j));
      out = static_cast<float>(j.get<double>());
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (!j.is_string()) return Fail("expected a string, got " + Describe(j));
      out = j.get<std::string>();
    } else if constexpr (std::is_enum_v<T>) {
      if (j.is_string()) {
        auto value = EnumFromName<T>(j.get<std::string>());
        if (!value) return Fail("unknown name " + j.dump());
        out = *value;
      } else if (j.is_number_integer()) {
        std::int64_t n = j.get<std::int64_t>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max() ||
            !IsEnumValue<T>(static_cast<int>(n)))
          return Fail("unknown value " + j.dump());
        out = static_cast<T>(n);
      } else {
        return Fail("expected a member name, got " + Describe(j));
      }
    } else if constexpr (IsVector<T>::value) {
      if (!j.is_array()) return Fail("expected an array, got " + Describe(j));
      T items(j.size());
      for (std::size_t i = 0; i < j.size() && !_failed; ++i) {
        std::size_t mark = _path.size();
        _path += "[" + std::to_string(i) + "]";
        Read(j[i], items[i]);
        _path.resize(mark);
      }
      out = std::move(items);
    } else {
      if (!j.is_object()) return Fail("expected an object, got " + Describe(j));
      Members members{*this, j};
      Fields(out, members);
    }
  }

 private:
  struct Members {
    Reader& R;
    const json& Object;
    template <class F>
    void operator()(const char* name, F& field) {
      if (R._failed) return;
      auto it = Object.find(name);
      if (it == Object.end()) return;  // keeps the construction default
      std::size_t mark = R._path.size();
      R._path += ".";
      R._path += name;
      R.Read(*it, field);
      R._path.resize(mark);
    }
    template <class F>
    void Editor(const char* name, F& field) {
      (*this)(name, field);
    }
  };

  static std::string Describe(const json& j) {
    if (j.is_string()) return "string " + j.dump();
    if (j.is_number()) return "number " + j.dump();
    return j.type_name();
  }
  void Fail(std::string problem) {
    if (_failed) return;
    _failed = true;
    _error = _path + ": " + problem;
  }

  std::string _path;
  std::string _error;
  bool _failed = false;
};

// Shortest text that reads back as the same float, so 0.1 is written as 0.1.
json FloatJson(float value) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  *result.ptr = '\0';
  return std::strtod(buffer, nullptr);
}

template <class T>
json Write(const T& value);

struct WriteMembers {
  json& Object;
  template <class F>
  void operator()(const char* name, const F& field) {
    Object[name] = Write(field);
  }
  template <class F>
  void Editor(const char* name, const F& field) {
    if (!field.empty()) (*this)(name, field);
  }
};

template <class T>
json Write(const T& value) {
  if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, std::string>) {
    return value;
  } else if constexpr (std::is_same_v<T, float>) {
    return FloatJson(value);
  } else if constexpr (std::is_enum_v<T>) {
    std::string_view name = EnumName(value);
    if (name.empty()) return static_cast<int>(value);  // not a member: keep the number
    return std::string(name);
  } else if constexpr (IsVector<T>::value) {
    json items = json::array();
    for (const auto& item : value) items.push_back(Write(item));
    return items;
  } else {
    json object = json::object();
    WriteMembers members{object};
    Fields(const_cast<T&>(value), members);  // the writer only reads the fields
    return object;
  }
}

template <class T>
bool ReadRecord(const json& j, T& out, std::string* error) {
  Reader reader(kRecordName<T>);
  T fresh;
  reader.Read(j, fresh);
  if (reader.Failed()) {
    if (error)
      *error = reader.Error();
    else
      Log::Error("{}", reader.Error());
    return false;
  }
  out = std::move(fresh);
  return true;
}

}  // namespace

#define BW_ECONOMY_JSON(T)                                                                                       \
  bool FromJson(const nlohmann::json& json, T& out, std::string* error) { return ReadRecord(json, out, error); } \
  nlohmann::json ToJson(const T& value) { return Write(value); }                                                 \
  std::string_view RecordName(const T&) { return kRecordName<T>; }

BW_ECONOMY_RECORDS(BW_ECONOMY_JSON)

#undef BW_ECONOMY_JSON

bool GameEconomyInstaller::LoadFromJson(const nlohmann::json& json, std::string* error) {
  return ReadRecord(json, *this, error);
}

nlohmann::json GameEconomyInstaller::ToJson() const { return Write(*this); }

}  // namespace bw
