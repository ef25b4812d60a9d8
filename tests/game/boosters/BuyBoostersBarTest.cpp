// The pre-level booster bar (in the level fail popup) and its purchase popup, on the real
// level scene with the real inventory, wallet and economy.

#include <gtest/gtest.h>

#include <string>

#include "../outcome/OutcomeSession.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "game/boosters/BoosterView.h"
#include "game/boosters/BoostersPurchasePopup.h"
#include "game/boosters/BuyBoostersBar.h"
#include "game/economy/BoostersEconomy.h"
#include "game/economy/IGameEconomyService.h"
#include "game/outcome/LevelFailPopup.h"

namespace bw {
namespace {

using test::OutcomeSession;

// Drives the bar by scripted taps on named objects, then reads the result from the views, the
// inventory and the wallet. Start must run first in each test, because the other helpers use the
// session it creates.
class BuyBoostersBarTest : public ::testing::Test {
 protected:
  // The fail popup open with the given gold and fireballs, and fireball packs of 3 for 100.
  void Start(int gold, int fireballs) {
    _s = std::make_unique<OutcomeSession>(std::map<std::string, int>{{"Gold", gold}, {"Fireball", fireballs}});
    // The shared price record is changed in place before the popup opens, so the expected sums do
    // not depend on the shipped data.
    auto* prices = _s->GetEngine().ProjectContainer().Resolve<IGameEconomyService>().GetEconomy<BoostersEconomy>();
    ASSERT_NE(prices, nullptr);
    for (BoosterData& d : prices->Boosters)
      if (d.BoosterType == BoosterType::Fireball) d.Price = 100, d.PurchaseAmount = 3;
    _s->Editor().OpenLevelFail(FailType::OutOfMoves);
    // Tests go on only once the fireball view is there and a further 0.4 s has passed.
    _s->Script("wait_for BoosterViewFireball 2\nwait 0.4");
  }
  // Looked up on each call and not kept, since a reopened popup brings another bar. It needs a bar
  // in the scene, as the result is dereferenced unchecked.
  BuyBoostersBar& Bar() { return *_s->GetEngine().Find("BuyBoostersBar")->GetComponent<BuyBoostersBar>(); }
  BoosterView& Fireball() { return *Bar().ViewOf(BoosterType::Fireball); }
  int Owned() { return _s->Boosters().GetBoosterAmount(BoosterType::Fireball); }
  bool Active() { return _s->Boosters().IsBoosterActive(BoosterType::Fireball); }
  int Gold() { return _s->Gold().Gold().Value(); }
  // Null while no purchase popup exists, which lets OpenPurchase check that the tap really opened
  // one.
  BoostersPurchasePopup* Purchase() {
    GameObject* root = _s->GetEngine().Find("BoostersPurchasePopup");
    return root ? root->GetComponent<BoostersPurchasePopup>() : nullptr;
  }
  // Works only with no fireball owned: with one in stock the same tap chooses it and no popup
  // opens.
  void OpenPurchase() {
    _s->Script("tap BoosterViewFireball\nwait_for BoostersPurchaseBuy 2\nwait 0.4");
    ASSERT_NE(Purchase(), nullptr);
  }

  std::unique_ptr<OutcomeSession> _s;
};

// With no gold, the count alone has to move: 3 to 2 when chosen, back to 3 when chosen again. The
// count is hidden while the booster is chosen.
TEST_F(BuyBoostersBarTest, ChoosingAnOwnedBoosterTakesOneAndChoosingAgainGivesItBack) {
  Start(0, 3);
  EXPECT_EQ(_s->TextOf("BoosterViewFireballCountText"), "3");
  EXPECT_FALSE(_s->Visible("BoosterViewFireballPlus"));

  _s->Script("tap BoosterViewFireball");
  EXPECT_EQ(Owned(), 2);
  EXPECT_TRUE(Active());
  EXPECT_TRUE(Fireball().IsSelected);
  EXPECT_TRUE(Fireball().ShowsChosen());
  EXPECT_FALSE(Fireball().ShowsCount());

  _s->Script("tap BoosterViewFireball");
  EXPECT_EQ(Owned(), 3);
  EXPECT_FALSE(Active());
  EXPECT_FALSE(Fireball().IsSelected);
  EXPECT_TRUE(Fireball().ShowsCount());
  EXPECT_EQ(Fireball().AmountText(), "3");
  EXPECT_FALSE(_s->Popups().IsOpen(PopupType::BoostersPurchase)) << "an owned booster never opens the shop";
}

TEST_F(BuyBoostersBarTest, ABoosterChosenEarlierShowsChosenWhenTheBarOpens) {
  Start(0, 2);
  _s->Script("tap BoosterViewFireball");
  // A second bar (the popup again) reads the switched-on set from the inventory.
  _s->Editor().OpenLevelFail(FailType::OutOfMoves);
  GameObject* first = _s->GetEngine().Find("LosePopup");
  // The second popup was asked for while the first was still open. The bar is looked up only after
  // this close and the wait, so the view checked below is not one held from before.
  first->GetComponent<LevelFailPopup>()->Close();
  _s->Script("wait 1.0");
  BoosterView* view =
      _s->GetEngine().Find("BuyBoostersBar")->GetComponent<BuyBoostersBar>()->ViewOf(BoosterType::Fireball);
  EXPECT_TRUE(view->ShowsChosen());
  // 2 - 1 = 1: showing an earlier choice again must not take a second fireball.
  EXPECT_EQ(Owned(), 1);
}

TEST_F(BuyBoostersBarTest, NoneOwnedOpensThePurchasePopupAndAPackBoughtThereIsChosen) {
  Start(250, 0);
  EXPECT_TRUE(Fireball().ShowsPlus());
  OpenPurchase();
  // The flag is up while the purchase popup is open and must drop again whether or not something
  // was bought; this test and the next check both ways out.
  EXPECT_TRUE(Bar().IsOpeningOtherPopup.Value());
  EXPECT_EQ(Purchase()->PriceText(), "100");
  EXPECT_TRUE(Purchase()->ShowsPicture(BoosterType::Fireball));
  EXPECT_FALSE(Purchase()->ShowsPicture(BoosterType::Paddle));

  // One tap does three things: 250 - 100 = 150 gold, 0 + 3 fireballs, then one of them taken as
  // the choice, leaving 2. The popup closes by itself.
  _s->Script("tap BoostersPurchaseBuy\nwait 0.6");
  EXPECT_EQ(Gold(), 150);
  EXPECT_EQ(Owned(), 2) << "a pack of 3, one of them taken for the next level";
  EXPECT_TRUE(Active());
  EXPECT_TRUE(Fireball().ShowsChosen());
  EXPECT_FALSE(Bar().IsOpeningOtherPopup.Value());
  EXPECT_FALSE(_s->Popups().IsOpen(PopupType::BoostersPurchase));
}

TEST_F(BuyBoostersBarTest, ClosingThePurchasePopupWithoutBuyingChangesNothing) {
  Start(250, 0);
  OpenPurchase();
  _s->Script("tap BoostersPurchaseClose\nwait 0.6");
  EXPECT_EQ(Gold(), 250);
  EXPECT_EQ(Owned(), 0);
  EXPECT_FALSE(Active());
  EXPECT_TRUE(Fireball().ShowsPlus());
  EXPECT_FALSE(Bar().IsOpeningOtherPopup.Value());
}

// 50 gold against a price of 100. The refusal leads to the store, and the purchase popup has to
// outlive it so the player can come back.
TEST_F(BuyBoostersBarTest, GoldShortChargesNothingAndOpensTheGoldStoreOverThePopup) {
  Start(50, 0);
  OpenPurchase();
  Log::ScopedCapture capture;
  _s->Script("tap BoostersPurchaseBuy\nwait 0.6");
  EXPECT_EQ(Gold(), 50);
  EXPECT_EQ(Owned(), 0);
  EXPECT_FALSE(Purchase()->IsPurchased);
  EXPECT_TRUE(_s->Popups().IsOpen(PopupType::BoostersPurchase)) << "it steps aside under the store";
  EXPECT_TRUE(_s->Popups().IsOpen(PopupType::InAppPurchase));
  EXPECT_TRUE(capture.Contains("Store opened from BoostersPurchase"));
  // The popup counts as open while its button is hidden, so being open and being visible are
  // checked apart.
  EXPECT_FALSE(_s->Visible("BoostersPurchaseBuy"));

  // The store closed, the popup is back; closed in turn: still nothing chosen.
  _s->Script("tap StoreClose\nwait 0.6\ntap BoostersPurchaseClose\nwait 0.6");
  // Coming back from the store without gold must not count as a purchase, so the fireball stays
  // off in the inventory and unselected on the bar.
  EXPECT_FALSE(Active());
  EXPECT_FALSE(Fireball().IsSelected);
}

}  // namespace
}  // namespace bw
