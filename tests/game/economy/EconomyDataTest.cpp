// The shipped economy in data/economy.json: complete (every record, every field) and within
// the bounds the game's rules rely on.

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>

#include "engine/Resources.h"
#include "game/economy/EconomyJson.h"
#include "game/economy/GameEconomyInstaller.h"
#include "game/level/EnumNames.h"
#include "game/level/GameStateController.h"
#include "game/rewards/WelcomeBackGift.h"

namespace bw {
namespace {

using nlohmann::json;

// Loads the shipped economy file through GameEconomyInstaller and holds the resulting records to
// rules that reach across entries, records and files. SetUp runs before each test and fills _text
// with the raw JSON and _economy with the records read from it, so every test starts from a fresh
// load and a failed load ends it before its body. The first test compares the two forms; the rest
// read the typed records, and the last also reads the paddle file to match ids.
class EconomyData : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    auto read = _resources.ReadJson(GameEconomyInstaller::DataPath, &error);
    ASSERT_TRUE(read) << error;
    _text = *read;
    std::vector<std::string> problems;
    // The message is built just when the assertion fails, so front() relies on a refused load
    // having reported at least one problem.
    ASSERT_TRUE(_economy.LoadFromJson(_text, &problems)) << problems.front();
  }

  Resources _resources{Resources::FindDataRoot()};
  json _text;
  GameEconomyInstaller _economy;
};

// Every field written back is in the file: nothing was left to a construction default by
// accident. (Editor references are written only when set, so they are not demanded.)
TEST_F(EconomyData, NamesEveryRecordAndEveryField) {
  // Equality works both ways: a field absent from the file comes back with its default and
  // differs, and a field the loader ignores is not written back and differs too.
  EXPECT_EQ(_economy.ToJson(), _text);
  // The names are asked for separately because a record missing from both the file and the written
  // form would still compare equal.
  for (const char* member : {"GameEconomy", "GameBonusEconomy", "BoostersEconomy", "DailyBonusEconomy", "AdsEconomy",
                             "TasksEconomy", "WelcomeBackEconomy", "PaddleSetsEconomy", "SpecialOfferEconomy"})
    EXPECT_TRUE(_text.contains(member)) << member;
}

TEST_F(EconomyData, ContinuesAndBoostersHaveSensiblePrices) {
  const GameEconomy& game = _economy.GameEconomy;
  EXPECT_GE(game.GoldStart, 0);
  EXPECT_GE(game.FreeContinueUntilLevel, 0);
  // Task gold is the reward times this factor, cut to a whole number, so a zero here would make
  // each task pay nothing.
  EXPECT_GT(game.TasksRewardMultiplier, 0.0f);
  for (const ContinueData* terms : {&game.OutOfMoves, &game.OutOfBalls}) {
    EXPECT_GT(terms->Cost, 0);
    EXPECT_GT(terms->Moves, 0);
  }

  // Every booster kind has exactly one price, so no purchase hits "Booster not found".
  std::set<BoosterType> kinds;
  // insert().second is false for a kind already in the set, so one pass both catches duplicates
  // and gathers the kinds for the completeness check below.
  for (const BoosterData& booster : _economy.BoostersEconomy.Boosters) {
    EXPECT_TRUE(kinds.insert(booster.BoosterType).second) << EnumName(booster.BoosterType) << " twice";
    EXPECT_GT(booster.Price, 0) << EnumName(booster.BoosterType);
    EXPECT_GT(booster.PurchaseAmount, 0) << EnumName(booster.BoosterType);
  }
  // IsEnumValue skips numbers without a kind. A kind numbered above 8 would lie outside this scan,
  // so the bound has to grow with the enumeration.
  for (int v = 0; v <= 8; ++v)
    if (IsEnumValue<BoosterType>(v)) {
      EXPECT_TRUE(kinds.count(static_cast<BoosterType>(v))) << "booster " << v;
    }
}

TEST_F(EconomyData, BonusBandsAscendAndCoverEveryLevel) {
  const auto& bands = _economy.GameBonusEconomy.GameBonusChances;
  ASSERT_FALSE(bands.empty());
  // A bonus band includes its own limit, so a last limit equal to MaxLevel already covers the top
  // level.
  EXPECT_GE(bands.back().UntilLevel, GameStateController::MaxLevel);
  for (std::size_t i = 0; i < bands.size(); ++i) {
    const BonusChances& band = bands[i];
    SCOPED_TRACE("band until " + std::to_string(band.UntilLevel));
    // Limits must rise strictly: with two equal limits, one of the bands would have no level left
    // to serve.
    if (i > 0) {
      EXPECT_GT(band.UntilLevel, bands[i - 1].UntilLevel);
    }
    for (float chance : {band.ChanceToCreateBonus, band.ChanceToCreateBonusInHelp}) {
      EXPECT_GE(chance, 0.0f);
      EXPECT_LE(chance, 100.0f);
    }
    EXPECT_GE(band.ChanceToCreateBonusInHelp, band.ChanceToCreateBonus);  // help mode helps
    EXPECT_GT(band.CountFails, 0);
    // Sums the normal chances as weights. They need not reach 100, but a sum of zero, which an
    // empty list also gives, leaves nothing to draw.
    float weights = 0.0f;
    std::set<BonusType> kinds;
    for (const BonusChanceData& drop : band.BonusChanceDatas) {
      EXPECT_TRUE(kinds.insert(drop.BonusType).second) << EnumName(drop.BonusType) << " twice";
      EXPECT_GE(drop.Chance, 0.0f);
      EXPECT_LE(drop.Chance, 100.0f);
      EXPECT_GE(drop.HelpChance, 0.0f);
      EXPECT_LE(drop.HelpChance, 100.0f);
      // A drawn kind without an object is dropped with "Bonus not exist!!!".
      EXPECT_EQ(drop.BonusObject.empty(), drop.BonusType == BonusType::None) << EnumName(drop.BonusType);
      weights += drop.Chance;
    }
    EXPECT_GT(weights, 0.0f);
  }
}

TEST_F(EconomyData, AdvertsAndFreeGoldAreSpacedSensibly) {
  const AdsEconomy& ads = _economy.AdsEconomy;
  EXPECT_GE(ads.MinLevelForBanner, 1);
  EXPECT_GE(ads.MinLevelForAd, 1);
  EXPECT_GT(ads.RvEveryXAds, 0);
  EXPECT_GT(ads.MinFreeGoldReward, 0);
  // Equal ends are allowed and give a fixed reward.
  EXPECT_LE(ads.MinFreeGoldReward, ads.MaxFreeGoldReward);
  EXPECT_GT(ads.MaxFreeGoldAvailable, 0);
  EXPECT_GE(ads.FreeGoldEverySeconds, 3600);
  ASSERT_FALSE(ads.AdLevels.empty());
  // Advert bands exclude their limit, unlike bonus bands, so the last one must lie above MaxLevel
  // and not merely reach it.
  EXPECT_GT(ads.AdLevels.back().UntilLevel, GameStateController::MaxLevel);
  for (std::size_t i = 0; i < ads.AdLevels.size(); ++i) {
    EXPECT_GE(ads.AdLevels[i].DurationTime, 30);
    if (i > 0) {
      EXPECT_GT(ads.AdLevels[i].UntilLevel, ads.AdLevels[i - 1].UntilLevel);
    }
  }
}

TEST_F(EconomyData, RewardsArePositiveAndTasksSitInTheirChain) {
  ASSERT_FALSE(_economy.DailyBonusEconomy.Reward.empty());
  for (const DailyBonusData& day : _economy.DailyBonusEconomy.Reward) {
    EXPECT_GT(day.Amount, 0);
  }

  const TasksEconomy& tasks = _economy.TasksEconomy;
  EXPECT_GE(tasks.UnlockAtLevel, 1);
  // The slot is the enumeration's number, 0 to 4, while the failure message counts chains from 1
  // as the TasksItems members do.
  for (int slot = 0; slot < 5; ++slot) {
    const auto& chain = tasks.Chain(static_cast<TaskNumberType>(slot));
    EXPECT_FALSE(chain.empty()) << "chain " << slot + 1;
    for (const TaskItem& task : chain) {
      SCOPED_TRACE(task.Description);
      // A task stores its slot as well as sitting in that slot's list, and the two must agree.
      EXPECT_EQ(static_cast<int>(task.TaskNumberType), slot);
      EXPECT_GT(task.Target, 0);
      EXPECT_FALSE(task.Description.empty());
      // Stricter than the loader, which accepts an amount of 0.
      EXPECT_GT(task.Reward.Amount, 0);
    }
  }

  const WelcomeBackEconomy& back = _economy.WelcomeBackEconomy;
  EXPECT_GT(back.Hours, 0);
  EXPECT_GT(back.MaxTimes, 0);
  // The gifts are counted from 0 up to MaxTimes, each with a bundle of its own, and a bundle
  // holds only what the gift gives (gold, Fireball, Moves, Paddle).
  EXPECT_GE(back.Rewards.size(), static_cast<std::size_t>(back.MaxTimes) + 1);
  for (const WelcomeBackReward& bundle : back.Rewards) {
    EXPECT_FALSE(bundle.Rewards.empty());
    for (const RewardData& reward : bundle.Rewards) {
      EXPECT_GT(reward.Amount, 0);
      // Asks the gift's own rule, so a kind added there needs no second list here.
      EXPECT_TRUE(WelcomeBackGift::Gives(reward.RewardType)) << EnumName(reward.RewardType);
    }
  }
}

TEST_F(EconomyData, PaddleSetsMatchThePaddleFileAndOffersAreSellable) {
  auto paddles = _resources.ReadJson("paddles.json");
  ASSERT_TRUE(paddles);
  std::set<int> paddleIds;
  // A missing "Paddles" member reads as null and loops zero times; the comparison of ids below
  // then fails against any non-empty list of sets.
  for (const json& paddle : (*paddles)["Paddles"]) paddleIds.insert(paddle["Id"].get<int>());

  std::set<int> setIds;
  for (const PaddleSetData& set : _economy.PaddleSetsEconomy.PaddlesSets) {
    EXPECT_TRUE(setIds.insert(set.Id).second) << "set " << set.Id << " twice";
    EXPECT_GE(set.Value, 0);
    // For these kinds Value is what the player must reach or spend, so 0 would unlock the set at
    // once; other kinds may keep 0.
    if (set.UnlockType == PaddleSetUnlockType::Level || set.UnlockType == PaddleSetUnlockType::Gold ||
        set.UnlockType == PaddleSetUnlockType::RewardedVideo) {
      EXPECT_GT(set.Value, 0) << "set " << set.Id;
    }
  }
  // Fails for a paddle without a set as well as for a set without a paddle.
  EXPECT_EQ(setIds, paddleIds);
  ASSERT_NE(_economy.PaddleSetsEconomy.GetPaddleSet(0), nullptr);
  EXPECT_EQ(_economy.PaddleSetsEconomy.GetPaddleSet(0)->UnlockType, PaddleSetUnlockType::Free);

  const std::regex colour("#[0-9A-Fa-f]{6}");
  std::set<int> offerIds;
  std::set<InAppPurchaseType> products;
  for (const SpecialOfferData& offer : _economy.SpecialOfferEconomy.Offers) {
    SCOPED_TRACE("offer " + std::to_string(offer.Id));
    EXPECT_TRUE(offerIds.insert(offer.Id).second);
    EXPECT_TRUE(products.insert(offer.PurchaseType).second);
    EXPECT_GE(static_cast<int>(offer.PurchaseType), static_cast<int>(InAppPurchaseType::offer1));
    // regex_match has to cover the whole string, so "#00FF00" passes while "00FF00" and "#00FF001"
    // do not.
    EXPECT_TRUE(std::regex_match(offer.ColorPrice, colour)) << offer.ColorPrice;
    EXPECT_GT(offer.NumberOfSessionsToShow, 0);
    EXPECT_FALSE(offer.Rewards.empty());
    for (const RewardData& reward : offer.Rewards) {
      EXPECT_GT(reward.Amount, 0);
    }
    for (int id : offer.PaddlesSetsRewards) {
      EXPECT_TRUE(paddleIds.count(id)) << "paddle set " << id;
    }
  }
  EXPECT_GT(_economy.SpecialOfferEconomy.DelayBetweenOffersHours, 0);
}

}  // namespace
}  // namespace bw
