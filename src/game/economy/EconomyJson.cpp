/*
 * Maps the economy records to JSON and back from one field list per record. A Fields overload
 * names each member with its bounds, and a visitor does the work: Reader's Members when reading,
 * WriteMembers when writing. Reader::Read recurses by C++ type, carries the path for the error
 * line and stops at the first fault, and ReadRecord hands over the result only if there was none.
 * LoadFromJson uses a separate Reader for each section of the installer, so a bad section does not
 * hold back the others. The macro near the end generates the public functions.
 */
#include "game/economy/EconomyJson.h"

#include <charconv>
#include <cstdlib>
#include <limits>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

#include "engine/JsonText.h"
#include "game/economy/EconomyEnumNames.h"
#include "game/economy/GameEconomyInstaller.h"

namespace bw {
namespace {

using nlohmann::json;

// Names used at the start of an error line.
template <class T>
constexpr std::string_view kRecordName = T::TypeName;
// A record without a TypeName member needs a specialisation here, or the functions generated for
// it do not compile.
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

// The sane range of a number field. A value outside it is refused like one of the wrong type,
// so a price of -1000 can never pay the player for buying.
struct Bounds {
  // Both ends are inclusive. A double holds every int exactly, so the same type serves integer and
  // float fields.
  double Low;
  double High;
};
constexpr Bounds GoldAmount{0, 1'000'000};  // prices, rewards, start gold
constexpr Bounds LevelNumber{0, 100'000};
constexpr Bounds LevelBand{0, 2'147'483'647};  // the last band may reach "every level"
constexpr Bounds SmallCount{0, 1'000};         // moves, fails, sessions, times, pips, ids
constexpr Bounds Percent{0, 100};
constexpr Bounds Weight{0, 1'000'000};
constexpr Bounds Hours{0, 24 * 366};
constexpr Bounds Seconds{0, 366 * 86'400};
constexpr Bounds TaskTarget{0, 1'000'000'000};  // a count, a score or a level
constexpr Bounds Multiplier{0, 1'000};
constexpr Bounds PurchaseAmount{1, 1'000};   // a purchase that adds nothing would take gold for nothing
constexpr std::size_t MaxTextLength = 2048;  // descriptions, addresses, colours
// Applies to each list on its own, so a nested list gets a fresh allowance.
constexpr std::size_t MaxListLength = 1000;

// Each record's fields in their order. `v(name, field, bounds)` for numbers and `v(name, field)`
// for the rest of the carried fields, `v.Editor(name, field)` for editor references, written
// only when set.
template <class V>
void Fields(GameEconomy& r, V& v) {
  // The strings are the JSON keys. Renaming one makes older texts fall back to the default without
  // an error, because unknown members are ignored. The order of the calls decides which of several
  // faults is reported, since the reader stops at the first.
  v("GoldStart", r.GoldStart, GoldAmount);
  v("FreeContinueUntilLevel", r.FreeContinueUntilLevel, LevelNumber);
  v("OutOfMoves", r.OutOfMoves);
  v("OutOfBalls", r.OutOfBalls);
  v("TasksRewardMultiplier", r.TasksRewardMultiplier, Multiplier);
}
template <class V>
void Fields(ContinueData& r, V& v) {
  v("Moves", r.Moves, SmallCount);
  v("Cost", r.Cost, GoldAmount);
  v("CanContinueWithRv", r.CanContinueWithRv);
}
template <class V>
void Fields(BonusChancesEconomy& r, V& v) {
  v("GameBonusChances", r.GameBonusChances);
}
template <class V>
void Fields(BonusChances& r, V& v) {
  v("UntilLevel", r.UntilLevel, LevelBand);
  v("ChanceToCreateBonus", r.ChanceToCreateBonus, Percent);
  v("CountFails", r.CountFails, SmallCount);
  v("ChanceToCreateBonusInHelp", r.ChanceToCreateBonusInHelp, Percent);
  v("BonusChanceDatas", r.BonusChanceDatas);
}
template <class V>
void Fields(BonusChanceData& r, V& v) {
  v("BonusType", r.BonusType);
  v("Chance", r.Chance, Weight);
  v("UsedForHelp", r.UsedForHelp);
  v("HelpChance", r.HelpChance, Weight);
  // Left out of the output when empty, but if a text does name it, it is read and checked like any
  // other string.
  v.Editor("BonusObject", r.BonusObject);
}
template <class V>
void Fields(BoostersEconomy& r, V& v) {
  v("Boosters", r.Boosters);
}
template <class V>
void Fields(BoosterData& r, V& v) {
  v("BoosterType", r.BoosterType);
  v("Price", r.Price, GoldAmount);
  v("PurchaseAmount", r.PurchaseAmount, PurchaseAmount);
}
template <class V>
void Fields(DailyBonusEconomy& r, V& v) {
  v("Reward", r.Reward);
}
template <class V>
void Fields(DailyBonusData& r, V& v) {
  v("RewardType", r.RewardType);
  v("Amount", r.Amount, GoldAmount);
  v.Editor("GiftIcon", r.GiftIcon);
}
template <class V>
void Fields(AdsEconomy& r, V& v) {
  v("ShowBanner", r.ShowBanner);
  v("MinLevelForBanner", r.MinLevelForBanner, LevelNumber);
  v("MinLevelForAd", r.MinLevelForAd, LevelNumber);
  v("RvEveryXAds", r.RvEveryXAds, SmallCount);
  v("MinFreeGoldReward", r.MinFreeGoldReward, GoldAmount);
  v("MaxFreeGoldReward", r.MaxFreeGoldReward, GoldAmount);
  v("MaxFreeGoldAvailable", r.MaxFreeGoldAvailable, SmallCount);
  v("FreeGoldEverySeconds", r.FreeGoldEverySeconds, Seconds);
  v("AdLevels", r.AdLevels);
  v("ForceFirstAd", r.ForceFirstAd);
}
template <class V>
void Fields(AdLevelData& r, V& v) {
  v("UntilLevel", r.UntilLevel, LevelBand);
  v("DurationTime", r.DurationTime, Seconds);
}
template <class V>
void Fields(TasksEconomy& r, V& v) {
  v("UnlockAtLevel", r.UnlockAtLevel, LevelNumber);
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
  v("Target", r.Target, TaskTarget);
  v("Description", r.Description);
  v.Editor("Icon", r.Icon);
  v("Reward", r.Reward);
}
template <class V>
void Fields(RewardData& r, V& v) {
  v("RewardType", r.RewardType);
  v("Amount", r.Amount, GoldAmount);
}
template <class V>
void Fields(WelcomeBackEconomy& r, V& v) {
  v("Hours", r.Hours, Hours);
  v("MaxTimes", r.MaxTimes, SmallCount);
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
  v("Id", r.Id, SmallCount);
  v("UnlockType", r.UnlockType);
  v("Value", r.Value, GoldAmount);
}
template <class V>
void Fields(SpecialOfferEconomy& r, V& v) {
  v("SpecialOfferActive", r.SpecialOfferActive);
  v("ShowOfferFromStart", r.ShowOfferFromStart);
  v("SessionToStartShow", r.SessionToStartShow, GoldAmount);
  v("DelayBetweenOffersHours", r.DelayBetweenOffersHours, Hours);
  v("ShowAfterXFailedReturnToMap", r.ShowAfterXFailedReturnToMap, SmallCount);
  v("Offers", r.Offers);
}
template <class V>
void Fields(SpecialOfferData& r, V& v) {
  v("Id", r.Id, SmallCount);
  v("Url", r.Url);
  v("UrlIcon", r.UrlIcon);
  v("LevelRequired", r.LevelRequired, LevelNumber);
  v("AvailableAmount", r.AvailableAmount, GoldAmount);
  v("NumberOfSessionsToShow", r.NumberOfSessionsToShow, SmallCount);
  v("PurchaseType", r.PurchaseType);
  v("ButtonType", r.ButtonType);
  v("ColorPrice", r.ColorPrice);
  v("Rewards", r.Rewards);
  v("PaddlesSetsRewards", r.PaddlesSetsRewards, SmallCount);
}
template <class V>
void Fields(GameEconomyInstaller& r, V& v) {
  // LoadFromJson walks this list with InstallerMembers, which accepts only a name and a record. An
  // entry with bounds or an Editor entry would not compile there.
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

// Separates lists from nested records at compile time. Read and Write test it after the scalar
// types and treat whatever remains as a record with a Fields overload.
template <class T>
struct IsVector : std::false_type {};
template <class U>
struct IsVector<std::vector<U>> : std::true_type {};

// Checks that need more than one field: none unless the record says.
template <class T>
std::string Problem(const T&) {
  // An overload for a particular record has to stand above Reader. Placed below it, the overload
  // would not be seen from Reader's template code, and this empty answer would be used without any
  // warning.
  return {};
}
// Compares each entry with those before it, so kinds A, B, A are reported as entry 2 repeating
// entry 0. The list limit of 1000 keeps the pairwise search small.
std::string Problem(const BoostersEconomy& r) {
  for (std::size_t i = 0; i < r.Boosters.size(); ++i)
    for (std::size_t j = 0; j < i; ++j)
      if (r.Boosters[i].BoosterType == r.Boosters[j].BoosterType)
        return fmt::format("Boosters[{}] prices {} a second time (Boosters[{}])", i,
                           EnumName(r.Boosters[i].BoosterType), j);
  return {};
}
// Runs on the finished record, defaults included. A text that sets only MinFreeGoldReward to 50 is
// refused, because MaxFreeGoldReward is still 0.
std::string Problem(const AdsEconomy& r) {
  if (r.MinFreeGoldReward > r.MaxFreeGoldReward)
    return fmt::format("MinFreeGoldReward {} is above MaxFreeGoldReward {}", r.MinFreeGoldReward, r.MaxFreeGoldReward);
  return {};
}

// Walks a JSON value onto a record, keeping the path for the one error line.
class Reader final {
 public:
  explicit Reader(std::string_view root) : _path(root) {}

  bool Failed() const { return _failed; }
  const std::string& Error() const { return _error; }

  // Picks the branch by the type of the field, not by the JSON value, so a mismatch is an error
  // and nothing is converted. Null bounds allow the whole range of the type. After a failure a
  // list or record may be partly filled, so callers read into a fresh object and drop it if
  // Failed() is true.
  template <class T>
  void Read(const json& j, T& out, const Bounds* bounds = nullptr) {
    if constexpr (std::is_same_v<T, bool>) {
      if (!j.is_boolean()) return Fail("expected true or false, got " + Describe(j));
      out = j.get<bool>();
    } else if constexpr (std::is_same_v<T, int>) {
      // A number written as 5.0 is a float to the JSON library and is refused here.
      if (!j.is_number_integer()) return Fail("expected an integer, got " + Describe(j));
      const auto low = static_cast<std::int64_t>(bounds ? bounds->Low : std::numeric_limits<int>::min());
      const auto high = static_cast<std::int64_t>(bounds ? bounds->High : std::numeric_limits<int>::max());
      const std::optional<std::int32_t> value = JsonInt(j, low, high);
      if (!value) return Fail(fmt::format("integer {} out of range {}..{}", j.dump(), low, high));
      out = *value;
    } else if constexpr (std::is_same_v<T, float>) {
      if (!j.is_number()) return Fail("expected a number, got " + Describe(j));
      const double value = j.get<double>();
      const double low = bounds ? bounds->Low : -std::numeric_limits<float>::max();
      const double high = bounds ? bounds->High : std::numeric_limits<float>::max();
      // Written as a negated range test so that NaN, for which both comparisons are false, is
      // refused too. Checking the double first also keeps the narrowing to float within range.
      if (!(value >= low && value <= high))
        return Fail(fmt::format("number {} out of range {}..{}", j.dump(), low, high));
      out = static_cast<float>(value);
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (!j.is_string()) return Fail("expected a string, got " + Describe(j));
      // Measures the stored string by reference, so an overlong text is refused before it is
      // copied.
      if (j.get_ref<const std::string&>().size() > MaxTextLength)
        return Fail(fmt::format("a text longer than {} bytes", MaxTextLength));
      out = j.get<std::string>();
    } else if constexpr (std::is_enum_v<T>) {
      if (j.is_string()) {
        auto value = EnumFromName<T>(j.get<std::string>());
        if (!value) return Fail("unknown name " + QuoteForLog(j.get_ref<const std::string&>()));
        out = *value;
      } else if (j.is_number_integer()) {
        const std::optional<std::int32_t> n = JsonInt(j);
        // The cast below would accept any number, so membership has to be settled first.
        if (!n || !IsEnumValue<T>(*n)) return Fail("unknown value " + j.dump());
        out = static_cast<T>(*n);
      } else {
        return Fail("expected a member name, got " + Describe(j));
      }
    } else if constexpr (IsVector<T>::value) {
      if (!j.is_array()) return Fail("expected an array, got " + Describe(j));
      if (j.size() > MaxListLength) return Fail(fmt::format("a list of more than {} entries", MaxListLength));
      // Elements start from their own defaults, so a member missing from one entry does not take
      // the value of its neighbour. An empty array gives an empty list.
      T items(j.size());
      for (std::size_t i = 0; i < j.size() && !_failed; ++i) {
        std::size_t mark = _path.size();
        _path += "[" + std::to_string(i) + "]";
        // The bounds given for a list field apply to each element. The path grows by the index for
        // this call and is cut back afterwards, from Boosters[1] to Boosters.
        Read(j[i], items[i], bounds);
        _path.resize(mark);
      }
      out = std::move(items);
    } else {
      // A null is refused here as well; only a member that is absent keeps its default.
      if (!j.is_object()) return Fail("expected an object, got " + Describe(j));
      Members members{*this, j};
      Fields(out, members);
      // The cross-field check waits until all members are read, since a half-filled record could
      // raise a second, misleading complaint.
      if (!_failed) {
        if (std::string problem = Problem(out); !problem.empty()) Fail(std::move(problem));
      }
    }
  }

 private:
  // The visitor Fields calls while reading. It forwards bounded, unbounded and editor fields alike
  // to Member, which looks up the key and goes back into Read.
  struct Members {
    Reader& R;
    const json& Object;
    template <class F>
    void operator()(const char* name, F& field, const Bounds& bounds) {
      Member(name, field, &bounds);
    }
    template <class F>
    void operator()(const char* name, F& field) {
      Member(name, field, nullptr);
    }
    template <class F>
    void Editor(const char* name, F& field) {
      Member(name, field, nullptr);
    }
    template <class F>
    void Member(const char* name, F& field, const Bounds* bounds) {
      // Fields has no way to stop early and keeps calling after a fault; this turns the remaining
      // calls into no-ops.
      if (R._failed) return;
      auto it = Object.find(name);
      if (it == Object.end()) return;  // keeps the construction default
      std::size_t mark = R._path.size();
      R._path += ".";
      R._path += name;
      R.Read(*it, field, bounds);
      R._path.resize(mark);
    }
  };

  // Arrays, objects, booleans and null are named by type only, which keeps a large nested value
  // out of the error line.
  static std::string Describe(const json& j) {
    if (j.is_string() || j.is_number()) return DescribeJson(j);
    return j.type_name();
  }
  // Keeps the first fault only. The path is copied into the message at once, because the callers
  // shorten it again as they return.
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
  // Widening 0.1f directly would give 0.10000000149011612. Going through the short text "0.1"
  // gives the double that prints as 0.1. The shortest form of a float fits well within 32
  // characters, including the terminator.
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  *result.ptr = '\0';
  return std::strtod(buffer, nullptr);
}

// Declared ahead because WriteMembers and Write call each other.
template <class T>
json Write(const T& value);

// The writing counterpart of Members. Bounds are accepted so that the same Fields lists fit, but
// they are not checked: a value set out of range in code is written as it is and refused when read
// back.
struct WriteMembers {
  json& Object;
  template <class F>
  void operator()(const char* name, const F& field, const Bounds& = {}) {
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
    // Starting from an explicit array makes an empty list come out as [] and not as null; the
    // object below does the same for records.
    json items = json::array();
    for (const auto& item : value) items.push_back(Write(item));
    return items;
  } else {
    json object = json::object();
    WriteMembers members{object};
    // Fields takes a mutable reference because the reader shares it, while WriteMembers receives
    // each field as const.
    Fields(const_cast<T&>(value), members);  // the writer only reads the fields
    return object;
  }
}

template <class T>
bool ReadRecord(const json& j, T& out, std::string* error) {
  Reader reader(kRecordName<T>);
  // Starts from the defaults and not from the current content of out, so a successful read
  // replaces the whole record. A text with only ShowBanner sets MinLevelForAd back to 0.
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

// Defines what the macro of the same name in the header declares; the header undefines its own
// version, which leaves the name free here. RecordName uses its argument only to select the type.
#define BW_ECONOMY_JSON(T)                                                                                       \
  bool FromJson(const nlohmann::json& json, T& out, std::string* error) { return ReadRecord(json, out, error); } \
  nlohmann::json ToJson(const T& value) { return Write(value); }                                                 \
  std::string_view RecordName(const T&) { return kRecordName<T>; }

// A record added to this list also needs a Fields overload and a record name above.
BW_ECONOMY_RECORDS(BW_ECONOMY_JSON)

#undef BW_ECONOMY_JSON

namespace {
// One member of the installer's object onto its record: a bad one keeps the record as it was.
struct InstallerMembers {
  const json& Object;
  std::vector<std::string>& Problems;
  template <class F>
  void operator()(const char* name, F& record) {
    auto it = Object.find(name);
    if (it == Object.end()) return;
    // Each section gets its own Reader, so a fault in one does not silence the next. The root
    // includes the section, giving lines such as GameEconomyInstaller.AdsEconomy.MinLevelForAd.
    Reader reader(std::string(kRecordName<GameEconomyInstaller>) + "." + name);
    // A section that is present replaces its record completely, with defaults for members it does
    // not name; a section that is absent leaves the record untouched.
    F fresh;
    reader.Read(*it, fresh);
    if (reader.Failed())
      Problems.push_back(reader.Error());
    else
      record = std::move(fresh);
  }
};
}  // namespace

// Returns true only when no problem was found. False does not mean nothing changed, because the
// sections that read well have already been stored. Lines are appended to problems without
// clearing it, or logged when it is null.
bool GameEconomyInstaller::LoadFromJson(const nlohmann::json& json, std::vector<std::string>* problems) {
  std::vector<std::string> found;
  if (!json.is_object()) {
    found.push_back(std::string(kRecordName<GameEconomyInstaller>) + ": expected an object, got " + json.type_name());
  } else {
    InstallerMembers members{json, found};
    Fields(*this, members);
  }
  if (!problems)
    for (const std::string& line : found) Log::Error("{}", line);
  else
    problems->insert(problems->end(), found.begin(), found.end());
  return found.empty();
}

// Writes all nine sections, so loading the result replaces each of them.
nlohmann::json GameEconomyInstaller::ToJson() const { return Write(*this); }

}  // namespace bw
