// Pictures of the popups that close a level, drawn headless over the real level scene into
// screenshots/ (next to the test binary) for a person to look at: the fail popup with its
// booster bar, the booster purchase popup, the chest for gold and for a booster, the exit panel.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "OutcomeSession.h"
#include "game/outcome/ExitPopup.h"

namespace bw {
namespace {

using test::OutcomeSession;

class OutcomeScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(_out); }
  std::string Shot(OutcomeSession& s, const std::string& name) {
    const std::filesystem::path file = _out / (name + ".png");
    s.Script("screenshot " + file.string());
    EXPECT_GT(std::filesystem::file_size(file), 10'000u) << file;
    return file.string();
  }
  const std::filesystem::path _out = std::filesystem::current_path() / "screenshots";
};

TEST_F(OutcomeScreenshotTest, FailAndPurchasePopups) {
  OutcomeSession s({{"Gold", 1250}, {"Fireball", 2}, {"Moves", 1}});
  s.Editor().OpenLevelFail(FailType::OutOfBalls);
  s.Script("wait_for BoosterViewMoves 2\nwait 0.5\ntap BoosterViewMoves\nwait 0.3");
  Shot(s, "outcome_level_fail");
  s.Script("tap BoosterViewPaddle\nwait_for BoostersPurchaseBuy 2\nwait 0.6");
  Shot(s, "outcome_boosters_purchase");
}

TEST_F(OutcomeScreenshotTest, ChestForGoldAndForABooster) {
  OutcomeSession s;
  s.Editor().OpenChestReward(1500, RewardType::Gold);
  s.Script("wait 1.2");
  Shot(s, "outcome_chest_gold");
  s.Script("tap ChestRewardDim\nwait 0.8");
  s.Editor().OpenChestReward(2, RewardType::Bomb);
  s.Script("wait 1.2");
  Shot(s, "outcome_chest_bomb");
}

TEST_F(OutcomeScreenshotTest, ExitPanel) {
  OutcomeSession s;
  ExitPopup::Create(s.GetEngine(), s.GetEngine().CurrentScene());
  s.Script("wait 0.1\nkey back\nwait 0.6");
  Shot(s, "outcome_exit_panel");
}

}  // namespace
}  // namespace bw
