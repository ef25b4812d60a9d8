// The store popup and the gold bars on the whole game: tabs and their click, bundle limits,
// the double badge, price texts in the player's currency, and the bar's count.

#include <gtest/gtest.h>

#include <cmath>

#include "StoreSession.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiScrollView.h"
#include "game/store/BuyBundle.h"
#include "game/store/BuyCoinsBar.h"
#include "game/store/BuyItem.h"
#include "game/store/OpenStorePopupButton.h"
#include "game/store/TabsController.h"
#include "game/ui/UiKit.h"
#include "platform/StoreTestFolder.h"
#include "platform/purchasing/StoreProduct.h"

namespace bw {
namespace {

using test::StoreSession;

TEST(StoreTabs, OpensOnTheTabAskedForSilentlyAndClicksOnAChange) {
  storetest::StoreTestFolder save;
  StoreSession game(save.Path());
  // Cleared before the popup opens, so a click made by the opening selection itself would be
  // caught.
  game.Audio().ClearPlayedEffects();
  InAppPurchasePopup* store = game.OpenStore(StoreType::PaddleSets);
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->CurrentTab(), 1);
  EXPECT_TRUE(game.Visible("StorePaddleSet0")) << "the set every player owns";
  EXPECT_FALSE(game.Visible("StoreBuy_item1"));
  EXPECT_TRUE(game.Audio().PlayedEffects().empty()) << "the first selection is silent";

  // The first tap moves from tab 1 to tab 0 and clicks; the second lands on the tab already shown.
  // Two taps must therefore leave a single click.
  game.Script("tap StoreTabGold\ntap StoreTabGold");
  EXPECT_EQ(store->CurrentTab(), 0);
  EXPECT_TRUE(game.Visible("StoreBuy_item1"));
  EXPECT_FALSE(game.Visible("StorePaddleSet0"));
  EXPECT_EQ(game.Audio().PlayedEffects(), std::vector<std::string>{"click"}) << "the tab already shown is silent";
  EXPECT_EQ(store->TriggerBy(), "Test");
}

TEST(StoreTabs, TheGoldBarOnTheMapOpensTheStoreOnItsGoldTab) {
  storetest::StoreTestFolder save;
  StoreSession game(save.Path(), {.Saved = {{"Gold", 1234}}});
  EXPECT_EQ(game.TextOf("GoldBar"), "1,234");
  // Opens the store by a real tap on the bar instead of through OpenStore, so the bar's own wiring
  // is what is tested.
  game.Script("tap GoldBar\nwait_for StoreClose 2\nwait 0.5");
  ASSERT_TRUE(game.Popups().IsOpen(PopupType::InAppPurchase));
  EXPECT_TRUE(game.Visible("StoreBuy_item6"));
  game.Script("tap StoreClose\nwait 0.6");
  EXPECT_FALSE(game.Popups().HasPopupOpen());
}

TEST(StoreTabs, AStoreButtonOpensOnItsOwnTabWithItsOwnSource) {
  storetest::StoreTestFolder save;
  StoreSession game(save.Path());
  Engine& engine = game.GetEngine();
  // Builds a store button by hand in the running scene, on a canvas of its own, to test the opener
  // component apart from any button the game places.
  GameObject& canvas = engine.CreateObject("ShopButtonCanvas");
  canvas.AddComponent<UiCanvas>();
  UiButton& button = UiKit::AddButton(engine, "ShopButton", canvas, "orange", "SHOP", 390, 900, 300);
  auto& opener = button.Object().AddInjectedComponent<OpenStorePopupButton>(engine.CurrentScene().Services(), button);
  // Tab and source are set before any frame runs with the new button; the script then waits 0.1
  // seconds before it taps.
  opener._storeType = StoreType::PaddleSets;
  opener._triggerBy = "ShopButton";
  Log::ScopedCapture log;
  game.Script("wait 0.1\ntap ShopButton\nwait 0.5");
  ASSERT_TRUE(game.Popups().IsOpen(PopupType::InAppPurchase));
  EXPECT_TRUE(log.Contains("Store opened from ShopButton"));
  EXPECT_TRUE(game.Visible("StorePaddleSet0"));
}

TEST(StoreBundles, ABundleCountsDownToSoldOutAndStaysHidden) {
  storetest::StoreTestFolder save;
  {
    // One of three is already used, so the texts go from 2/3 to 1/3, and the next purchase brings
    // the saved count to 3 and hides the entry.
    StoreSession game(save.Path(), {.Saved = {{"bundle3", 1}}});
    InAppPurchasePopup* store = game.OpenStore();
    ASSERT_NE(store, nullptr);
    store->_goldScroll->SetNormalizedPosition(1);  // the bundles at the foot of the list
    game.Run(0.1f);
    EXPECT_EQ(game.TextOf("StoreAvailableText_bundle1"), "Available 1/1");
    EXPECT_EQ(game.TextOf("StoreAvailableText_bundle3"), "Available 2/3") << "one bought in an earlier run";
    game.Script("tap StoreBuy_bundle3\nwait 1");
    EXPECT_EQ(game.TextOf("StoreAvailableText_bundle3"), "Available 1/3");
    game.Script("tap StoreBuy_bundle3\nwait 1");
    EXPECT_FALSE(game.Visible("StoreItem_bundle3")) << "sold out";
    EXPECT_FALSE(store->Entry(InAppPurchaseType::bundle3)->IsActive);
    EXPECT_EQ(game.Store().GetInt("bundle3", 0), 3);
  }
  // Started without Saved values, so the count of 3 comes from the save; writing bundle3 again
  // would put the bundle back on sale.
  StoreSession game(save.Path());
  InAppPurchasePopup* store = game.OpenStore();
  ASSERT_NE(store, nullptr);
  EXPECT_FALSE(game.Visible("StoreItem_bundle3")) << "a sold-out bundle is hidden at opening";
  EXPECT_FALSE(store->Entry(InAppPurchaseType::bundle3)->IsActive);
  // Scrolls to the bundles again, so the check on bundle4 shows that only the sold-out entry has
  // gone and its neighbours are still offered.
  store->_goldScroll->SetNormalizedPosition(1);
  game.Run(0.1f);
  EXPECT_TRUE(game.Visible("StoreItem_bundle4"));
}

TEST(StoreGoldPacks, TheDoubleBadgeShowsWhileDoubleGoldIsOn) {
  storetest::StoreTestFolder save;
  StoreSession game(save.Path());
  InAppPurchasePopup* store = game.OpenStore();
  EXPECT_FALSE(game.Visible("StoreDouble_item3"));
  // The popup is closed and a new one opened after the switch changes, so the badge is checked as
  // it is set at opening. The old pointer must not be used past this point, which is why it is
  // assigned again.
  store->OnClickClose();
  game.Run(0.6f);
  game.Switches().ItemPurchaseX2 = true;
  store = game.OpenStore();
  ASSERT_NE(store, nullptr);
  EXPECT_TRUE(dynamic_cast<BuyItem*>(store->Entry(InAppPurchaseType::item3))->ShowsDoubleBadge());
  // The badge shows the doubled amount, 2 x 1,100, while the entry keeps its plain amount beside
  // it.
  EXPECT_EQ(game.TextOf("StoreDoubleGold_item3"), "2,200");
  EXPECT_EQ(game.TextOf("StoreItemGold_item3"), "1,100");
}

// The price text of a product by the store's rule: the first culture, in ICU's order, whose
// region pays in the currency writes the price in its own currency format (Latin digits);
// with none, the store's own price text followed by the code.
TEST(StorePrices, EachCurrencyIsWrittenTheWayItsCultureWritesIt) {
  // Micros are millionths of the currency unit: 1'990'000 is 1.99 and 300'000'000 is 300.
  // PriceString shows in the result only when no culture matches, as in XTS, where "1.99" and the
  // code are joined to "1.99XTS".
  struct Case {
    const char* Currency;
    std::int64_t Micros;
    const char* PriceString;
    const char* Expected;
  };
  const Case cases[] = {
      {"USD", 1'990'000, "1.99", "$1.99"},
      {"GBP", 1'990'000, "1.99", "£1.99"},
      {"EUR", 2'290'000, "2.29", "2,29\u00a0€"},
      {"JPY", 300'000'000, "300", "￥300"},
      {"INR", 169'000'000, "169.00", "₹\u00a0169.00"},
      {"BRL", 10'900'000, "10.90", "R$10.90"},
      {"CHF", 2'000'000, "2.00", "CHF\u00a02.00"},
      {"CAD", 2'490'000, "2.49", "$2.49"},
      {"KRW", 2'500'000'000, "2500", "₩2,500"},
      {"SEK", 24'000'000, "24.00", "24,00\u00a0kr"},
      {"PLN", 9'990'000, "9.99", "9,99\u00a0zł"},
      {"MXN", 39'000'000, "39.00", "$39.00"},
      {"XTS", 1'990'000, "1.99", "1.99XTS"},  // no culture pays in the test currency
  };
  for (const Case& c : cases) {
    // PriceText needs nothing but the product, so these cases run without a game or a save.
    StoreProduct p;
    p.Id = "item1";
    p.CurrencyCode = c.Currency;
    p.PriceMicros = c.Micros;
    p.LocalizedPriceString = c.PriceString;
    p.AvailableToPurchase = true;
    EXPECT_EQ(StoreIAP::PriceText(p), c.Expected) << c.Currency;
  }
}

TEST(StorePrices, TheStorefrontComesFromTheOptionAndThePricesFollowIt) {
  storetest::StoreTestFolder save;
  StoreSession game(save.Path(), {.Storefront = "GB"});
  EXPECT_EQ(game.Sandbox().Storefront(), "GB");
  EXPECT_EQ(game.Iap().GetPrice("item3"), "£9.99");
  EXPECT_EQ(game.Iap().GetPrice("bundle4"), "£29.99");
  // An unknown id gets the same "BUY" text as a store that never initialised, not an empty string.
  EXPECT_EQ(game.Iap().GetPrice("item9"), "BUY") << "not a product the store sells";
  game.OpenStore();
  EXPECT_EQ(game.TextOf("StoreBuy_item1"), "£1.99");
}

TEST(GoldBar, CountsToTheNewGoldAndPulsesItsCoinOnAGainOnly) {
  storetest::StoreTestFolder save;
  StoreSession game(save.Path(), {.Saved = {{"Gold", 100}}});
  // Reads the coin's width as drawn and gives 0 when the coin is not visible. A missing coin
  // cannot pass the swell check, as 0 is not greater than 0 x 1.1.
  const auto coinScale = [&game] {
    auto w = game.App().Ui().FindVisible("GoldBarCoin");
    return w ? w->Rect.W : 0.0f;
  };
  const float restWidth = coinScale();
  game.Gold().SetGold(600);
  game.Run(0.3f);
  // The amounts stay below 1,000 on purpose of the parse: std::stoi stops at a thousands separator
  // and would read "1,234" as 1.
  const int midway = std::stoi(game.TextOf("GoldBarAmount"));
  EXPECT_GT(midway, 100);
  EXPECT_LT(midway, 600);
  EXPECT_GT(coinScale(), restWidth * 1.1f) << "the coin swells on a gain";
  game.Run(0.4f);
  EXPECT_EQ(game.TextOf("GoldBarAmount"), "600");
  EXPECT_NEAR(coinScale(), restWidth, 1.0f);

  // A loss of 6 is checked at the same 0.3 seconds at which the gain had the coin swollen, so a
  // pulse on any change would show here.
  game.Gold().SetGold(594);
  game.Run(0.3f);
  EXPECT_NEAR(coinScale(), restWidth, 1.0f) << "no pulse when gold is spent";
  game.Run(0.4f);
  EXPECT_EQ(game.TextOf("GoldBarAmount"), "594");
}

TEST(GoldBar, OnTheLevelItShowsWhileTheBallWaitsAndOpensTheStore) {
  storetest::StoreTestFolder save;
  // Starts straight in the level scene, unlike the other gold bar tests, which run on the map.
  StoreSession game(save.Path(), {.Saved = {{"Gold", 500}, {"LastLevel", 12}, {"CurrentLevel", 12}}, .Scene = "Game"});
  game.Run(2.5f);  // the ball comes down onto the paddle
  EXPECT_EQ(game.TextOf("GoldBar"), "500");
  game.Script("touch down 540 1400\ntouch up 540 1400\nwait 0.5");
  EXPECT_FALSE(game.Visible("GoldBar")) << "no bar over the field while the ball is in play";
  game.Script("level lose\nwait_for TryToContinueBuy 5\nwait 0.5");
  EXPECT_FALSE(game.Visible("GoldBar")) << "the continue offer shows the gold itself";
  game.Script("tap TryToContinueBuy\nwait 2.5");  // paid with gold: the ball waits again
  ASSERT_TRUE(game.Visible("GoldBar"));
  // The continue took 120 of the 500 gold, and the bar shows the new amount once it is back.
  EXPECT_EQ(game.TextOf("GoldBar"), "380");
  game.Script("tap GoldBar\nwait_for StoreClose 2");
  EXPECT_TRUE(game.Popups().IsOpen(PopupType::InAppPurchase));
}

TEST(GoldBar, TheStoresOwnBarChangesOnlyWhenItsPopupSaysSo) {
  storetest::StoreTestFolder save;
  StoreSession game(save.Path(), {.Saved = {{"Gold", 100}}});
  InAppPurchasePopup* store = game.OpenStore();
  ASSERT_NE(store, nullptr);
  // Goes past the popup, straight to the gold system. A full second later the store's bar must
  // still read 100, although that is longer than the map's bar needs to finish its count.
  game.Gold().SetGold(900);  // a change the store did not make
  game.Run(1.0f);
  EXPECT_EQ(store->_buyCoinsBar->NumCoins(), 100);
  // Takes the old and the new amount; the bar then counts between them, so the result is read
  // after 0.7 seconds.
  store->_buyCoinsBar->OnCoinsChanged(100, 900);
  game.Run(0.7f);
  EXPECT_EQ(store->_buyCoinsBar->NumCoins(), 900);
}

}  // namespace
}  // namespace bw
