// The special offer on the map through the real game: when its popup opens by itself, its price
// and button, the buy through the sandbox store with the rewards, paddle sets and texts it
// delivers, other products left alone, and an offer paid after its popup closed or after a
// restart delivered exactly once, as it was shown.

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/ui/UiText.h"
#include "game/offers/OfferTestSupport.h"
#include "game/offers/SpecialOfferPopup.h"
#include "game/store/PurchaseLedger.h"
#include "platform/http/AnalyticsSink.h"
#include "platform/purchasing/SandboxStore.h"

namespace bw {
namespace {

using namespace std::chrono_literals;
using offertest::Offer;
using offertest::OfferRuns;
using offertest::OfferServer;

// Gives null when no popup object exists. The pointer is good only while that popup lives, so look
// it up again after a close, a scene load or a launch.
SpecialOfferPopup* OpenPopup(OfferRuns& runs) {
  GameObject* view = runs.App->GetEngine().Find("SpecialOfferPopup");
  return view ? view->GetComponent<SpecialOfferPopup>() : nullptr;
}

// Nine sessions keep the same offer current over both launches, so what changes between the steps
// is only whether the popup may open by itself.
TEST(SpecialOfferViewsTest, ThePopupOpensByItselfFromTheStartScreenOrAfterLossesInARowWhenAllowed) {
  OfferServer server;
  server.Offers = {Offer(1, 1, 9, "offer1")};
  OfferRuns runs(server);

  runs.Launch({.ShowOfferFromStart = false});
  ASSERT_TRUE(runs.Settle());
  EXPECT_TRUE(runs.Visible("MapOfferIcon"));
  EXPECT_FALSE(runs.Visible("OfferBuy")) << "not allowed to open by itself: only the button";
  // A tap on the map's button opens the popup even while ShowOfferFromStart is false; the setting
  // governs only the opening by itself.
  runs.Script("tap MapOfferIcon\nwait 0.6");
  EXPECT_TRUE(runs.Visible("OfferBuy"));
  runs.Script("tap OfferClose\nwait 1.5");
  EXPECT_FALSE(runs.Visible("OfferBuy"));
  EXPECT_TRUE(runs.Visible("MapOfferIcon")) << "not bought: the button stays";

  // Back on the map after losses in a row, now that it may open by itself.
  runs.Asset().SpecialOfferEconomy.ShowOfferFromStart = true;
  // Two losses are one below the threshold and three are on it, which fixes the comparison as "at
  // least".
  for (const int losses : {2, 3}) {
    SCOPED_TRACE(losses);
    // The count is stored before the map loads, because the popup's chance to open comes with the
    // return to the map.
    runs.Store().SetInt("CountFailed", losses);
    ASSERT_TRUE(runs.App->GetEngine().LoadScene("Map"));
    runs.Frames(0.8f);
    EXPECT_EQ(runs.Visible("OfferBuy"), losses >= 3);  // ShowAfterXFailedReturnToMap is 3
    if (losses >= 3) runs.Script("tap OfferClose\nwait 1.5");
  }

  runs.Launch();  // the next run, from the start screen
  ASSERT_TRUE(runs.Settle());
  EXPECT_TRUE(runs.Visible("OfferBuy"));
}

// The two sources of a price can be told apart by their form: the built-in default puts the dollar
// sign last, "2.99$", and the sandbox store puts it first, "$2.99".
TEST(SpecialOfferViewsTest, ThePriceIsTheStoresOrTheDefaultAndTheButtonFollowsTheOffersStyle) {
  OfferServer server;
  server.Offers = {Offer(2, 1, 9, "offer2")};
  server.Offers[0]["ButtonType"] = "Cost";
  OfferRuns runs(server);

  // A store that never answers: the default price, here on the button itself.
  runs.Launch({.Catalogue = runs.Folder.Path() / "no-catalogue.json"});
  // The catalogue path above names no file, so the store has no price to give.
  ASSERT_TRUE(runs.Settle());
  ASSERT_TRUE(runs.Visible("OfferBuy"));
  EXPECT_EQ(runs.TextOf("OfferBuy"), "2.99$");
  // In the Cost style the price is the button's own text, so the separate label would only repeat
  // it.
  EXPECT_FALSE(runs.Visible("OfferPrice"));

  SpecialOfferPopup* popup = OpenPopup(runs);
  ASSERT_NE(popup, nullptr);
  struct Case {
    SpecialOfferButtonType Type;
    const char* Colour;
    const char* Button;
    bool PriceShown;
    Color Outline;
  };
  const Color red{1, 0, 0, 1};
  // The order matters: the second case expects the red outline that the first one left, because a
  // colour that does not parse changes nothing. The last case shows that a later valid colour
  // still takes effect.
  const Case cases[] = {
      {SpecialOfferButtonType::BuyNow, "#FF0000", "Buy Now!", true, red},
      {SpecialOfferButtonType::Buy, "not a colour", "Buy", true, red},  // a bad colour leaves the outline
      {SpecialOfferButtonType::Cost, "#00ff00", "3,50 EUR", false, {0, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Button);
    // A copy, so the service's current offer keeps its own style and colour.
    SpecialOfferData offer = *runs.Offers().CurrentSpecialOffer;
    offer.ButtonType = c.Type;
    offer.ColorPrice = c.Colour;
    // The price is passed in directly, with a comma and a currency code, to show that the store's
    // text reaches the label or button unchanged.
    popup->SetButton(offer, "3,50 EUR");
    runs.Frames(0.05f);
    EXPECT_EQ(runs.TextOf("OfferBuy"), c.Button);
    EXPECT_EQ(runs.Visible("OfferPrice"), c.PriceShown);
    EXPECT_EQ(popup->_priceText->OutlineColor, c.Outline);
  }
  EXPECT_EQ(SpecialOfferPopup::GetDefaultPrice(InAppPurchaseType::offer1), "1.99$");
  EXPECT_EQ(SpecialOfferPopup::GetDefaultPrice(InAppPurchaseType::offer4), "4.99$");
  // A product that is not an offer has no default price, so a word stands in for it.
  EXPECT_EQ(SpecialOfferPopup::GetDefaultPrice(InAppPurchaseType::item1), "Buy");

  // The store's own price text once it answers.
  server.Offers[0]["ButtonType"] = "BuyNow";
  // A new launch is needed for the changed ButtonType, which arrives with the configuration. It
  // also goes without the missing catalogue, so the store can answer.
  runs.Launch();
  ASSERT_TRUE(runs.Settle());
  EXPECT_EQ(runs.TextOf("OfferPrice"), "$2.99");
  EXPECT_EQ(runs.TextOf("OfferBuy"), "Buy Now!");
}

// Gold and Bomb start above zero, so the sums show that rewards are added to what the player has:
// 40 + 500 = 540 and 1 + 3 = 4.
TEST(SpecialOfferViewsTest, BuyingDeliversTheRewardsAndPaddleSetOnceShowsThemAndTakesTheButtonAway) {
  OfferServer server;
  server.Offers = {Offer(1, 1, 9, "offer1")};  // 500 gold, 3 Bomb, paddle set 3
  server.DelayBetweenOffersHours = 24;
  OfferRuns runs(server);
  runs.Launch({.Saved = {{"Gold", 40}, {"Bomb", 1}}});
  ASSERT_TRUE(runs.Settle());
  ASSERT_TRUE(runs.Visible("OfferBuy"));
  // The sheet's answer is set before the tap, since the purchase starts with it.
  runs.Script("iap approve\ntap OfferBuy\nwait 0.9");

  IKeyValueStore& store = runs.Store();
  EXPECT_EQ(store.GetInt("Gold"), 540);
  EXPECT_EQ(store.GetInt("Bomb"), 4);
  // Paddle3 records that the set is owned and PaddleSet which one is in use, so the delivery both
  // gives the set and puts it on.
  EXPECT_EQ(store.GetInt("Paddle3"), 1);
  EXPECT_EQ(store.GetInt("PaddleSet"), 3);
  EXPECT_EQ(store.GetInt("Paddle"), 0) << "the set is not the XL Paddle booster";
  EXPECT_EQ(store.GetInt("offer1"), 1);
  EXPECT_EQ(store.GetInt("NoAds"), 1);
  EXPECT_FALSE(store.HasKey("OfferCheckout")) << "delivered: nothing is being bought any more";
  EXPECT_EQ(runs.NextOfferAt(), runs.Clock.Now() + 24h);
  // Gold and items are two labels, each with a line break that leaves the other's line empty.
  EXPECT_EQ(runs.TextOf("OfferSuccessGold"), "+500\n");
  EXPECT_EQ(runs.TextOf("OfferSuccessText"), "\nBomb x3");
  EXPECT_FALSE(runs.Visible("OfferBuy"));
  ASSERT_NE(OpenPopup(runs), nullptr);
  EXPECT_TRUE(OpenPopup(runs)->IsPurchased);
  // Each matching event overwrites the result, so the last one counts. All four parameters have to
  // agree, with the price as a bare number and the currency apart from it.
  bool sent = false;
  for (const AnalyticsSink::Event& e : runs.App->Analytics().LastEvents())
    if (e.Name == "offer_purchase_in_app")
      sent = e.Params["product_id"] == "offer1" && e.Params["offer_id"] == 1 && e.Params["price"] == "1.99" &&
             e.Params["currency"] == "USD";
  EXPECT_TRUE(sent);

  runs.Script("wait 2\ntap OfferClose\nwait 1.5");
  EXPECT_FALSE(runs.Visible("OfferBuy"));
  EXPECT_FALSE(runs.Visible("MapOfferIcon")) << "bought: the button goes";
  // One entry, marked as delivered, shows that the purchase was recorded once and is not waiting
  // to be handed out again.
  ASSERT_EQ(PurchaseLedger(store).All().size(), 1u);
  EXPECT_TRUE(PurchaseLedger(store).All()[0].Delivered);

  // Two days are well past the 24-hour cool-down, so the false announced below comes from the
  // purchase and not from waiting.
  runs.Clock.Advance(48h);
  runs.Launch();
  ASSERT_TRUE(runs.Settle());
  EXPECT_EQ(runs.Store().GetInt("Gold"), 540) << "never delivered twice";
  EXPECT_EQ(runs.Store().GetInt("offer1"), 1);
  EXPECT_EQ(runs.Announced, std::vector<bool>{false}) << "a bought offer never returns";
}

// The open popup must react to its own product only. 200 gold is item1's amount; had the offer
// been delivered as well, the 500 would show in the sum.
TEST(SpecialOfferViewsTest, AnotherProductBoughtWhileTheOfferIsOpenGivesNothingOfTheOffer) {
  OfferServer server;
  server.Offers = {Offer(1, 1, 9, "offer1")};
  OfferRuns runs(server);
  runs.Launch();
  ASSERT_TRUE(runs.Settle());
  ASSERT_TRUE(runs.Visible("OfferBuy"));
  runs.Script("iap approve\niap buy item1\nwait 0.9");
  EXPECT_EQ(runs.Store().GetInt("Gold"), 200) << "the gold pack, delivered as the store delivers it";
  EXPECT_EQ(runs.Store().GetInt("Bomb"), 0);
  EXPECT_EQ(runs.Store().GetInt("offer1"), 0);
  EXPECT_TRUE(runs.Visible("OfferBuy"));
  EXPECT_FALSE(OpenPopup(runs)->IsPurchased);
}

// The payment is still pending when the popup closes and the game restarts, so the delivery can
// rest only on what was saved when the player tapped buy.
TEST(SpecialOfferViewsTest, AnOfferPaidAfterItsPopupClosedAndARestartIsDeliveredOnceAsItWasShown) {
  OfferServer server;
  server.Offers = {Offer(1, 1, 9, "offer1")};
  OfferRuns runs(server);
  runs.Launch();
  ASSERT_TRUE(runs.Settle());
  // "iap pending" leaves the purchase unanswered: no reward yet, and the offer's button stays on
  // the map.
  runs.Script("iap pending\ntap OfferBuy\nwait 0.9\ntap OfferClose\nwait 1.5");
  EXPECT_EQ(runs.Store().GetInt("Gold"), 0);
  EXPECT_TRUE(runs.Visible("MapOfferIcon"));

  // Meanwhile the configuration gives the product to a richer offer: the player gets what was shown.
  server.Offers[0]["Rewards"] = {{{"RewardType", "Gold"}, {"Amount", 9999}}};
  runs.Launch({.ShowOfferFromStart = false});
  // The approval comes in the new run, with no popup open to receive it.
  runs.Script("wait 0.5\niap settle approve\nwait 0.9");
  // The changed configuration would give 9999 gold and no Bomb. 500 and 3 are the rewards the
  // popup showed.
  EXPECT_EQ(runs.Store().GetInt("Gold"), 500);
  EXPECT_EQ(runs.Store().GetInt("Bomb"), 3);
  EXPECT_EQ(runs.Store().GetInt("PaddleSet"), 3);
  EXPECT_EQ(runs.Store().GetInt("offer1"), 1);
  // With the popup closed, a banner tells the player what arrived.
  EXPECT_EQ(runs.TextOf("PurchaseBannerTitle"), "Rookie Offer arrived");
  EXPECT_EQ(runs.TextOf("PurchaseBannerText"), "+500 gold, 3 Bomb and the Royal paddle set");
  // A purchase left unconsumed could be reported again at a later start; the launch below confirms
  // that nothing more is paid.
  EXPECT_TRUE(runs.App->Purchasing().UnconsumedPurchases().empty());

  runs.Launch();
  runs.Frames(1.0f);
  EXPECT_EQ(runs.Store().GetInt("Gold"), 500);
  EXPECT_EQ(runs.Store().GetInt("offer1"), 1);
}

}  // namespace
}  // namespace bw
