// The JSON form of the economy records: the shipped texts and hand-made ones read and write
// back without loss; bad texts are refused in one line and leave the record as it was.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "game/economy/EconomyJson.h"
#include "game/economy/GameEconomyInstaller.h"

namespace bw {
namespace {

using nlohmann::json;

// Puts each economy record through two table-driven suites, one for texts that must survive
// reading and writing and one for texts that must be refused. kRoundTrips pairs a source of text
// with a RoundTrips instantiation, while kBadTexts pairs a bad text with the exact error line that
// RefusesUnchanged expects. Both draw on the shipped file, which is read once on first use and
// shared by all tests, so nothing may modify it. The remaining tests cover defaults for missing
// members and the installer, which reads the records one by one.
const json& ShippedData() {
  static const json data = [] {
    Resources resources(Resources::FindDataRoot());
    auto read = resources.ReadJson(GameEconomyInstaller::DataPath);
    // An unreadable file gives null. Looking up a member of null throws, so the tests that take a
    // shipped record fail instead of passing on nothing.
    return read ? *read : json();
  }();
  return data;
}

// Reads the text as T, writes it back, reads that again: the text must come back unchanged
// and the second record must equal the first.
template <class T>
testing::AssertionResult RoundTrips(const json& text) {
  T first;
  std::string error;
  if (!FromJson(text, first, &error)) return testing::AssertionFailure() << "refused: " << error;
  json written = ToJson(first);
  // Compares JSON values, so spacing and member order do not matter. A sample must still name
  // every member that is written unconditionally, because one left out would come back with its
  // default and differ.
  if (written != text) return testing::AssertionFailure() << "wrote " << written.dump() << "\nread  " << text.dump();
  // Starts from a new record so that no value can carry over from the first read.
  T second;
  if (!FromJson(written, second, &error)) return testing::AssertionFailure() << "refused its own text: " << error;
  if (!(second == first)) return testing::AssertionFailure() << "second read differs";
  return testing::AssertionSuccess();
}

// One row of the round-trip table. The record type is hidden behind Check, which lets a single
// array hold rows for unrelated types.
struct RoundTripCase {
  const char* Name;
  // A function rather than a ready value: the table is built during static initialisation, and
  // this puts off reading the file and parsing until the test runs.
  std::function<json()> Text;
  // Points at a RoundTrips instantiation; its type must match the text, since nothing else ties
  // the two together.
  testing::AssertionResult (*Check)(const json&);
};

// Returns a copy of the member, or null when the file lacks it; the round-trip test reports null
// as a missing sample.
json Shipped(const char* member) { return ShippedData().value(member, json()); }

// Names are record types, while the argument to Shipped is the member in the file. They differ for
// BonusChancesEconomy, which is stored under GameBonusEconomy.
const RoundTripCase kRoundTrips[] = {
    {"GameEconomy", [] { return Shipped("GameEconomy"); }, RoundTrips<GameEconomy>},
    {"BonusChancesEconomy", [] { return Shipped("GameBonusEconomy"); }, RoundTrips<BonusChancesEconomy>},
    {"BoostersEconomy", [] { return Shipped("BoostersEconomy"); }, RoundTrips<BoostersEconomy>},
    {"DailyBonusEconomy", [] { return Shipped("DailyBonusEconomy"); }, RoundTrips<DailyBonusEconomy>},
    {"AdsEconomy", [] { return Shipped("AdsEconomy"); }, RoundTrips<AdsEconomy>},
    {"TasksEconomy", [] { return Shipped("TasksEconomy"); }, RoundTrips<TasksEconomy>},
    {"WelcomeBackEconomy", [] { return Shipped("WelcomeBackEconomy"); }, RoundTrips<WelcomeBackEconomy>},
    {"PaddleSetsEconomy", [] { return Shipped("PaddleSetsEconomy"); }, RoundTrips<PaddleSetsEconomy>},
    {"SpecialOfferEconomy", [] { return Shipped("SpecialOfferEconomy"); }, RoundTrips<SpecialOfferEconomy>},
    // Sub-records with values away from their defaults, editor references set, odd floats.
    {"ContinueData", [] { return json::parse(R"({"Moves":7,"Cost":2500,"CanContinueWithRv":true})"); },
     RoundTrips<ContinueData>},
    {"BonusChanceData",
     [] {
       // 0.1 has no exact binary form: a float simply widened to double would be written as
       // 0.10000000149011612 and no longer match. BonusObject is set here, so it must be written
       // back.
       return json::parse(
           R"({"BonusType":"Moves","Chance":12.5,"UsedForHelp":true,"HelpChance":0.1,"BonusObject":"Live"})");
     },
     RoundTrips<BonusChanceData>},
    {"BonusChances",
     [] {
       // The drop has no BonusObject, so this row fails if an unset reference is written out. It
       // also nests a list of records inside a record.
       return json::parse(R"({"UntilLevel":40,"ChanceToCreateBonus":8.25,"CountFails":3,
         "ChanceToCreateBonusInHelp":15.0,"BonusChanceDatas":[{"BonusType":"None","Chance":5.0,
         "UsedForHelp":false,"HelpChance":0.0}]})");
     },
     RoundTrips<BonusChances>},
    {"BoosterData", [] { return json::parse(R"({"BoosterType":"GhostBall","Price":1,"PurchaseAmount":10})"); },
     RoundTrips<BoosterData>},
    {"DailyBonusData",
     [] { return json::parse(R"({"RewardType":"Rocket","Amount":2,"GiftIcon":"art/gifts/rocket.svg"})"); },
     RoundTrips<DailyBonusData>},
    {"AdLevelData", [] { return json::parse(R"({"UntilLevel":2147483647,"DurationTime":0})"); },
     RoundTrips<AdLevelData>},
    {"TaskItem",
     [] {
       // In the raw literal the backslashes reach the parser, so the quotes in Description must be
       // unescaped on reading and escaped again on writing.
       return json::parse(R"({"TaskNumberType":"Task5","TaskType":"CollectDailyBonus","Target":3,
         "Description":"Pick up the \"daily\" gift, 3 times","Icon":"art/tasks/gift.svg",
         "Reward":{"RewardType":"Bomb","Amount":4}})");
     },
     RoundTrips<TaskItem>},
    {"RewardData", [] { return json::parse(R"({"RewardType":"Aim","Amount":3})"); }, RoundTrips<RewardData>},
    {"WelcomeBackReward", [] { return json::parse(R"({"Rewards":[]})"); }, RoundTrips<WelcomeBackReward>},
    {"PaddleSetData", [] { return json::parse(R"({"Id":3,"UnlockType":"Purchase","Value":0})"); },
     RoundTrips<PaddleSetData>},
    {"SpecialOfferData",
     [] {
       // Covers both kinds of list, records in Rewards and bare integers in PaddlesSetsRewards.
       // JSON arrays compare element by element, so their order must survive as well.
       return json::parse(R"({"Id":9,"Url":"u","UrlIcon":"","LevelRequired":1,"AvailableAmount":2,
         "NumberOfSessionsToShow":3,"PurchaseType":"offer4","ButtonType":"Cost","ColorPrice":"#00FF00",
         "Rewards":[{"RewardType":"Gold","Amount":10}],"PaddlesSetsRewards":[0,3]})");
     },
     RoundTrips<SpecialOfferData>},
};

class RecordRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(RecordRoundTrip, ReadsAndWritesBackWithoutLoss) {
  json text = GetParam().Text();
  // Stops here for a member absent from the file, so the failure names the missing sample and not
  // a refused read.
  ASSERT_TRUE(text.is_object()) << "no sample text for " << GetParam().Name;
  EXPECT_TRUE(GetParam().Check(text));
}

// The row's Name becomes part of the test name, so it must be unique in the table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(EveryRecord, RecordRoundTrip, testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.Name); });

// Goes through the installer, so it also covers the member name under which each record is stored,
// which the single-record trips do not see.
TEST(RecordJson, WholeInstallerRoundTrips) {
  GameEconomyInstaller installer;
  std::vector<std::string> problems;
  ASSERT_TRUE(installer.LoadFromJson(ShippedData(), &problems)) << problems.front();
  EXPECT_EQ(installer.ToJson(), ShippedData());
}

// A text that maps: missing members keep the construction defaults (not the old values),
// numbers of members are accepted for enumerations, unknown members are ignored.
TEST(RecordJson, MissingMembersGiveConstructionDefaults) {
  GameEconomy economy;
  // Neither value is the default. A reader that left absent fields alone would keep 99 and 1.0,
  // whereas the checks below want 10 and 5.0.
  economy.FreeContinueUntilLevel = 99;
  economy.TasksRewardMultiplier = 1.0f;
  ASSERT_TRUE(FromJsonText(R"({"GoldStart":42,"Unknown":{"x":1}})", economy));
  EXPECT_EQ(economy.GoldStart, 42);
  EXPECT_EQ(economy.FreeContinueUntilLevel, 10);
  EXPECT_FLOAT_EQ(economy.TasksRewardMultiplier, 5.0f);
  EXPECT_EQ(economy.OutOfMoves, ContinueData{});

  PaddleSetsEconomy sets;
  // The first entry gives its kind by number, where 3 is Gold; the second gives it by name and has
  // no Id, which therefore becomes 0.
  ASSERT_TRUE(FromJsonText(R"({"PaddlesSets":[{"Id":2,"UnlockType":3},{"UnlockType":"Level"}]})", sets));
  ASSERT_EQ(sets.PaddlesSets.size(), 2u);
  EXPECT_EQ(sets.PaddlesSets[0].UnlockType, PaddleSetUnlockType::Gold);
  EXPECT_EQ(sets.PaddlesSets[1].Id, 0);
  EXPECT_EQ(sets.PaddlesSets[1].UnlockType, PaddleSetUnlockType::Level);

  SpecialOfferData offer;
  // 12 reads as offer2 and 1 as Buy. Numbers are an input form alone, so a text that used them
  // does not come back unchanged.
  ASSERT_TRUE(FromJsonText(R"({"PurchaseType":12,"ButtonType":1})", offer));
  EXPECT_EQ(offer.PurchaseType, InAppPurchaseType::offer2);
  EXPECT_EQ(offer.ButtonType, SpecialOfferButtonType::Buy);
  EXPECT_EQ(ToJson(offer)["PurchaseType"], "offer2");  // written back by name
}

// One row of the refusal table. Record selects the type to read, and Line is the complete message,
// compared character for character.
struct BadCase {
  const char* Record;
  const char* Text;
  const char* Line;
};

// A line gives the path to the offending value with indexes from 0, then what was wrong; rules
// that span several fields name just the record first. Syntax rows quote the JSON library's
// wording, so they depend on it. The cut-off text {"GoldStart":1, has 15 characters, hence column
// 16. Large integers test narrowing: 18446744073709551615 would turn into -1 as a signed 64-bit
// number, and 3000000000 into -1294967296 as a 32-bit one, so the range check must see the value
// before it is narrowed.
const BadCase kBadTexts[] = {
    {"GameEconomy", R"({"GoldStart":"300"})", R"(GameEconomy.GoldStart: expected an integer, got string "300")"},
    {"GameEconomy", R"({"OutOfMoves":{"Cost":1.5}})",
     "GameEconomy.OutOfMoves.Cost: expected an integer, got number 1.5"},
    {"GameEconomy", R"({"TasksRewardMultiplier":true})",
     "GameEconomy.TasksRewardMultiplier: expected a number, got boolean"},
    {"GameEconomy", R"([1,2])", "GameEconomy: expected an object, got array"},
    {"GameEconomy", "",
     "GameEconomy: not a JSON text (invalid JSON at line 1 column 1: syntax error while parsing value - unexpected end "
     "of input; expected '[', '{', or a literal)"},
    {"GameEconomy", R"({"GoldStart":1,)",
     "GameEconomy: not a JSON text (invalid JSON at line 1 column 16: syntax error while parsing object key - "
     "unexpected end of input; expected string literal)"},
    {"GameEconomy", R"({"GoldStart":1e999})",
     "GameEconomy: not a JSON text (invalid JSON: a number is too large "
     "for a double)"},
    // Sane bounds: a negative price would pay the player for buying, a purchase of nothing would
    // take gold for nothing, an integer past 64 bits must not wrap.
    {"BoostersEconomy", R"({"Boosters":[{"BoosterType":"Aim","Price":-1000,"PurchaseAmount":3}]})",
     "BoostersEconomy.Boosters[0].Price: integer -1000 out of range 0..1000000"},
    {"BoostersEconomy", R"({"Boosters":[{"BoosterType":"Aim","Price":-2147483648,"PurchaseAmount":3}]})",
     "BoostersEconomy.Boosters[0].Price: integer -2147483648 out of range 0..1000000"},
    {"BoostersEconomy", R"({"Boosters":[{"BoosterType":"Aim","Price":90,"PurchaseAmount":0}]})",
     "BoostersEconomy.Boosters[0].PurchaseAmount: integer 0 out of range 1..1000"},
    {"BoostersEconomy", R"({"Boosters":[{"BoosterType":"Aim","Price":90},{"BoosterType":"Aim","Price":1}]})",
     "BoostersEconomy: Boosters[1] prices Aim a second time (Boosters[0])"},
    {"GameEconomy", R"({"OutOfMoves":{"Moves":18446744073709551615}})",
     "GameEconomy.OutOfMoves.Moves: integer 18446744073709551615 out of range 0..1000"},
    {"GameEconomy", R"({"TasksRewardMultiplier":-5})",
     "GameEconomy.TasksRewardMultiplier: number -5 out of range 0..1000"},
    {"BonusChancesEconomy", R"({"GameBonusChances":[{"ChanceToCreateBonus":250}]})",
     "BonusChancesEconomy.GameBonusChances[0].ChanceToCreateBonus: number 250 out of range 0..100"},
    {"AdsEconomy", R"({"MinFreeGoldReward":50,"MaxFreeGoldReward":20})",
     "AdsEconomy: MinFreeGoldReward 50 is above MaxFreeGoldReward 20"},
    {"TasksEconomy", R"({"TasksItems1":[{"TaskType":"ReachLevel","Reward":{"Amount":-1}}]})",
     "TasksEconomy.TasksItems1[0].Reward.Amount: integer -1 out of range 0..1000000"},
    {"BoostersEconomy", R"({"Boosters":[{"BoosterType":"Aim"},{"BoosterType":"Laser"}]})",
     R"(BoostersEconomy.Boosters[1].BoosterType: unknown name "Laser")"},
    {"BoostersEconomy", R"({"Boosters":{}})", "BoostersEconomy.Boosters: expected an array, got object"},
    {"PaddleSetsEconomy", R"({"PaddlesSets":[{"UnlockType":9}]})",
     "PaddleSetsEconomy.PaddlesSets[0].UnlockType: unknown value 9"},
    {"SpecialOfferEconomy", R"({"Offers":[{"PurchaseType":"offer9"}]})",
     R"(SpecialOfferEconomy.Offers[0].PurchaseType: unknown name "offer9")"},
    {"SpecialOfferEconomy", R"({"Offers":[{"PaddlesSetsRewards":[1,"2"]}]})",
     R"(SpecialOfferEconomy.Offers[0].PaddlesSetsRewards[1]: expected an integer, got string "2")"},
    {"SpecialOfferEconomy", R"({"ShowOfferFromStart":"yes"})",
     R"(SpecialOfferEconomy.ShowOfferFromStart: expected true or false, got string "yes")"},
    {"TasksEconomy", R"({"TasksItems2":[{"TaskType":"BreakBricks"}]})",
     R"(TasksEconomy.TasksItems2[0].TaskType: unknown name "BreakBricks")"},
    {"TasksEconomy", R"({"TasksItems1":[{"Description":7}]})",
     "TasksEconomy.TasksItems1[0].Description: expected a string, got number 7"},
    {"AdsEconomy", R"({"ShowBanner":1})", "AdsEconomy.ShowBanner: expected true or false, got number 1"},
    {"DailyBonusEconomy", R"({"Reward":[{"RewardType":"Gems"}]})",
     R"(DailyBonusEconomy.Reward[0].RewardType: unknown name "Gems")"},
    {"WelcomeBackEconomy", R"({"Rewards":[{"Rewards":[{"Amount":3000000000}]}]})",
     "WelcomeBackEconomy.Rewards[0].Rewards[0].Amount: integer 3000000000 out of range 0..1000000"},
    {"BonusChancesEconomy", R"({"GameBonusChances":[{"BonusChanceDatas":[{"BonusType":null}]}]})",
     "BonusChancesEconomy.GameBonusChances[0].BonusChanceDatas[0].BonusType: expected a member name, got null"},
    {"BonusChancesEconomy", R"({"GameBonusChances":[{"ChanceToCreateBonus":"10"}]})",
     R"(BonusChancesEconomy.GameBonusChances[0].ChanceToCreateBonus: expected a number, got string "10")"},
};

// Starts from the shipped record so "left as it was" means the shipped values, not defaults.
template <class T>
testing::AssertionResult RefusesUnchanged(const char* member, const BadCase& c) {
  // The checks run in order: refused at all, the right line, the record untouched, the line
  // logged. The first that fails is returned, so a later fault can stay hidden behind an earlier
  // one.
  T record;
  // The member name is passed in because it can differ from the type's name. Without this check a
  // shipped record that no longer loads would leave defaults to compare against.
  if (!FromJson(Shipped(member), record)) return testing::AssertionFailure() << "shipped " << member << " refused";
  const T before = record;
  std::string error;
  if (FromJsonText(c.Text, record, &error)) return testing::AssertionFailure() << "accepted";
  // Whole-line equality, so a wrong path, bound or extra word counts as a failure.
  if (error != c.Line) return testing::AssertionFailure() << "line was: " << error;
  if (!(record == before)) return testing::AssertionFailure() << "record changed";
  {
    // The capture must exist before the second attempt, since it is that call's output that gets
    // searched.
    Log::ScopedCapture capture;  // without an error string the same line goes to the log
    FromJsonText(c.Text, record);
    if (!capture.Contains(c.Line)) return testing::AssertionFailure() << "line not logged";
  }
  return testing::AssertionSuccess();
}

class RecordBadText : public testing::TestWithParam<BadCase> {};

TEST_P(RecordBadText, RefusedInOneLineAndLeftAsItWas) {
  const BadCase& c = GetParam();
  const std::string record = c.Record;
  // Starts as a failure, so a row whose Record matches no branch below is reported instead of
  // passing unnoticed. A new record type in the table needs its own branch.
  testing::AssertionResult result = testing::AssertionFailure() << "no case for " << record;
  // A template argument cannot come from a string at run time, so each name is matched to its
  // instantiation by hand.
  if (record == "GameEconomy") result = RefusesUnchanged<GameEconomy>("GameEconomy", c);
  if (record == "BoostersEconomy") result = RefusesUnchanged<BoostersEconomy>("BoostersEconomy", c);
  if (record == "PaddleSetsEconomy") result = RefusesUnchanged<PaddleSetsEconomy>("PaddleSetsEconomy", c);
  if (record == "SpecialOfferEconomy") result = RefusesUnchanged<SpecialOfferEconomy>("SpecialOfferEconomy", c);
  if (record == "TasksEconomy") result = RefusesUnchanged<TasksEconomy>("TasksEconomy", c);
  if (record == "AdsEconomy") result = RefusesUnchanged<AdsEconomy>("AdsEconomy", c);
  if (record == "DailyBonusEconomy") result = RefusesUnchanged<DailyBonusEconomy>("DailyBonusEconomy", c);
  if (record == "WelcomeBackEconomy") result = RefusesUnchanged<WelcomeBackEconomy>("WelcomeBackEconomy", c);
  // The one record whose type and member names differ: errors begin with BonusChancesEconomy, but
  // the shipped values are under GameBonusEconomy.
  if (record == "BonusChancesEconomy") result = RefusesUnchanged<BonusChancesEconomy>("GameBonusEconomy", c);
  EXPECT_TRUE(result) << c.Text;
  // The actual error has already been compared with Line, so a Line without a break means the
  // reported error has none either.
  EXPECT_EQ(std::string(c.Line).find('\n'), std::string::npos);
}

// Rows repeat their Record, so it could not serve as a unique test name. The cases are numbered
// instead, and a row inserted in the middle shifts the numbers after it.
INSTANTIATE_TEST_SUITE_P(Table, RecordBadText, testing::ValuesIn(kBadTexts));

TEST(RecordJson, InstallerKeepsABadRecordAsItWasAndReadsTheOthers) {
  GameEconomyInstaller installer;
  // A good load comes first, so the refused records have shipped values to keep and not just
  // defaults.
  ASSERT_TRUE(installer.LoadFromJson(ShippedData()));
  const json before = installer.ToJson();
  json changed = ShippedData();
  // Spoils two records and changes a third validly, all in one text, to show that each record is
  // accepted or refused on its own.
  changed["SpecialOfferEconomy"]["Offers"][0]["ButtonType"] = "Shiny";
  changed["BoostersEconomy"]["Boosters"][0]["Price"] = -1000;
  changed["GameEconomy"]["GoldStart"] = 1;
  std::vector<std::string> problems;
  // False means that at least one record was refused, not that nothing changed: the good records
  // have been taken over by then.
  EXPECT_FALSE(installer.LoadFromJson(changed, &problems));
  // Problems follow the installer's order of records, with boosters before offers, not the order
  // of the edits above. Each line is prefixed with the installer's name.
  EXPECT_EQ(problems,
            (std::vector<std::string>{
                "GameEconomyInstaller.BoostersEconomy.Boosters[0].Price: integer -1000 out of range 0..1000000",
                R"(GameEconomyInstaller.SpecialOfferEconomy.Offers[0].ButtonType: unknown name "Shiny")"}));
  EXPECT_EQ(installer.GameEconomy.GoldStart, 1) << "a good record is read";
  // Compares the whole record, so the boosters and offers after the bad entry must also have kept
  // their values.
  EXPECT_EQ(ToJson(installer.BoostersEconomy), before["BoostersEconomy"]);
  EXPECT_EQ(ToJson(installer.SpecialOfferEconomy), before["SpecialOfferEconomy"]);
}

}  // namespace
}  // namespace bw
