// The economy service through the project container: each record by type from the shipped
// data, nothing for the welcome-back record, and new values after a second set-up.

#include <gtest/gtest.h>

#include "engine/Container.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "game/economy/GameEconomyInstaller.h"
#include "game/economy/IGameEconomyService.h"

namespace bw {

class EconomyDataService : public testing::Test {
 protected:
  void SetUp() override { GameEconomyInstaller::Install(_container, _resources); }

  Resources _resources{Resources::FindDataRoot()};
  Container _container;
};

TEST_F(EconomyDataService, HandsOutTheBoundRecordsByType) {
  auto& service = _container.Resolve<IGameEconomyService>();
  auto& installer = _container.Resolve<GameEconomyInstaller>();
  EXPECT_EQ(service.GetEconomy<GameEconomy>(), &installer.GameEconomy);
  EXPECT_EQ(service.GetEconomy<BonusChancesEconomy>(), &installer.GameBonusEconomy);
  EXPECT_EQ(service.GetEconomy<BoostersEconomy>(), &_container.Resolve<BoostersEconomy>());
  EXPECT_EQ(service.GetEconomy<DailyBonusEconomy>(), &installer.DailyBonusEconomy);
  EXPECT_EQ(service.GetEconomy<AdsEconomy>(), &installer.AdsEconomy);
  EXPECT_EQ(service.GetEconomy<TasksEconomy>(), &_container.Resolve<TasksEconomy>());
  EXPECT_EQ(service.GetEconomy<PaddleSetsEconomy>(), &installer.PaddleSetsEconomy);
  EXPECT_EQ(service.GetEconomy<SpecialOfferEconomy>(), &installer.SpecialOfferEconomy);
  EXPECT_GT(service.GetEconomy<GameEconomy>()->GoldStart, 0);  // the shipped values, not defaults

  Log::ScopedCapture capture;
  EXPECT_EQ(service.GetEconomy<WelcomeBackEconomy>(), nullptr);  // injected only
  EXPECT_TRUE(capture.Contains("Economy not found WelcomeBackEconomy"));
  EXPECT_EQ(&_container.Resolve<WelcomeBackEconomy>(), &installer.WelcomeBackEconomy);
}

TEST_F(EconomyDataService, SecondSetupHandsOutTheNewValues) {
  auto& service = _container.Resolve<IGameEconomyService>();
  auto& installer = _container.Resolve<GameEconomyInstaller>();
  TasksEconomy* injected = &_container.Resolve<TasksEconomy>();

  // As a remote update does: a new record replaces the old one, then set-up runs again.
  GameEconomy remote;
  remote.GoldStart = 7;
  installer.GameEconomy = remote;
  service.Setup(installer);
  EXPECT_EQ(service.GetEconomy<GameEconomy>()->GoldStart, 7);
  EXPECT_EQ(service.GetEconomy<GameEconomy>()->FreeContinueUntilLevel, 10);
  EXPECT_EQ(service.GetEconomy<TasksEconomy>(), injected);

  // Set up from another installer: that one's records are handed out.
  GameEconomyInstaller other;
  other.GameEconomy.GoldStart = 11;
  service.Setup(other);
  EXPECT_EQ(service.GetEconomy<GameEconomy>(), &other.GameEconomy);
  service.Setup(installer);  // back before `other` goes away
}

TEST(EconomyDataLoad, MissingFileLeavesDefaultsAndLogs) {
  Resources empty(std::filesystem::temp_directory_path() / "bw-no-economy-here");
  Log::ScopedCapture capture;
  GameEconomyInstaller installer = GameEconomyInstaller::Load(empty);
  EXPECT_TRUE(capture.Contains("Economy data"));
  EXPECT_EQ(installer.GameEconomy, GameEconomy{});
  EXPECT_TRUE(installer.BoostersEconomy.Boosters.empty());
}

}  // namespace bw
