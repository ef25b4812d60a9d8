// The paddle store on the whole game (real engine, SQLite, sandbox store and house adverts): the
// cards' states for saved progress, buying with enough and too little gold, a trial for one
// level after a video, and stores whose looks and unlock terms do not list the same sets.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SpriteRenderer.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiText.h"
#include "game/ads/AdsManager.h"
#include "game/economy/IGameEconomyService.h"
#include "game/economy/PaddleSetsEconomy.h"
#include "game/level/PaddleScript.h"
#include "game/level/PaddlesSetsManager.h"
#include "game/paddles/ItemView.h"
#include "game/paddles/PaddlesViewsController.h"
#include "game/store/BuyCoinsBar.h"
#include "game/store/StoreMessage.h"
#include "game/store/StoreSession.h"
#include "platform/StoreTestFolder.h"
#include "platform/ads/ScriptedAdNetwork.h"

namespace bw {
namespace {

using test::StoreSession;

// The shipped sets: 0 Free, 1 Level 15, 2 RewardedVideo 5, 3 Gold 3,000, 4 Gold 1,200,
// 5 Purchase, 6 Level 40, 7 Gold 6,000.
constexpr int ShippedSets = 8;

// One letter per state lets a whole row of cards be compared as a single string. Case matters: 'U'
// is the set in use, 'u' one that is unlocked and could be put in use.
char Letter(ItemView::State state) {
  switch (state) {
    case ItemView::State::Used:
      return 'U';
    case ItemView::State::Use:
      return 'u';
    case ItemView::State::Buy:
      return 'B';
    case ItemView::State::Trying:
      return 'T';
    case ItemView::State::Locked:
      return 'L';
  }
  // A value outside the enum shows up as '?' in the compared string and fails the test there.
  return '?';
}

// Each test calls Start first, which makes the game, and then Open, which sets the popup that
// States reads. Saved progress goes in through Start, or straight into the store followed by
// Reshow, because the cards show a change made behind their back only when the tab is shown again.
class PaddleStoreTest : public ::testing::Test {
 protected:
  // The saved values are handed over with the session's options, so the game finds them as
  // progress from an earlier run.
  void Start(std::map<std::string, int> saved = {}) {
    game = std::make_unique<StoreSession>(save.Path(), test::StoreSessionOptions{.Saved = std::move(saved)});
  }
  // The store opened on its paddle tab, as a store button would; its try buttons ready.
  PaddlesViewsController& Open() {
    InAppPurchasePopup* store = game->OpenStore(StoreType::PaddleSets);
    EXPECT_NE(store, nullptr);
    popup = store;
    game->Run(ItemView::TryDelaySeconds);
    return *store->_paddlesViews;
  }
  // One letter per card, in the store's order: Used, use, Buy, Trying, Locked.
  std::string States() const {
    // The position in the string is the set's number as long as all the shipped sets are shown:
    // States()[5] is set 5.
    std::string states;
    for (const ItemView* card : popup->_paddlesViews->_paddlesViews) states += Letter(card->ShownState());
    return states;
  }
  // The tab shown again, as the player would come back to it.
  void Reshow() { game->Script("tap StoreTabGold\ntap StoreTabPaddles\nwait 0.7"); }
  // A reference to the live terms in the project container, so an edit lasts beyond one opening of
  // the store until it is put back.
  PaddleSetsEconomy& Terms() {
    return *game->GetEngine().ProjectContainer().Resolve<IGameEconomyService>().GetEconomy<PaddleSetsEconomy>();
  }
  std::vector<std::string> EventNames() {
    std::vector<std::string> names;
    for (const auto& e : game->App().Analytics().LastEvents()) names.push_back(e.Name);
    return names;
  }
  // The level's paddle and ball pictures once the ball sits on the paddle.
  std::pair<std::string, std::string> PlayLevel() {
    // Each call loads the level anew, which is what uses up a trial: two calls in a row play the
    // trial level and the one after it.
    game->GetEngine().LoadScene("Game");
    game->Run(2.5f);
    Engine& engine = game->GetEngine();
    GameObject* paddle = engine.FindWithTag(PaddleScript::Tag);
    GameObject* ball = engine.FindWithTag("Ball");
    // Placeholder names make the caller's comparison fail with a readable text instead of
    // following a null pointer.
    if (!paddle || !ball) return {"<no paddle>", "<no ball>"};
    return {paddle->GetComponent<PaddleScript>()->Visual()->GetComponent<SpriteRenderer>()->Image,
            ball->GetComponent<SpriteRenderer>()->Image};
  }

  // Declared before the game so that it is destroyed after it: the game is gone before its save
  // folder is.
  storetest::StoreTestFolder save;
  std::unique_ptr<StoreSession> game;
  InAppPurchasePopup* popup = nullptr;
};

TEST_F(PaddleStoreTest, EveryUnlockKindShowsItsStateForTheSavedProgress) {
  struct Case {
    const char* what;
    std::map<std::string, int> saved;
    const char* states;  // sets 0..7
  };
  // Worked example, "uuLuBLuU" with level 40 and sets 3 and 7 owned: sets 1 and 6 have reached
  // levels 15 and 40, set 2 still wants videos, 4 is for sale, 5 wants a purchase and 7 is in use.
  // "TryingPaddleSet" holds the set's number plus one, so 5 puts the 'T' on set 4 and 0 means no
  // trial. During a trial the chosen set drops from 'U' to 'u', and an owned set on trial reads
  // 'T' too.
  const Case cases[] = {
      {"a new player", {}, "ULLBBLLB"},
      {"one level short of set 1", {{"LastLevel", 14}}, "ULLBBLLB"},
      {"on the level of set 1", {{"LastLevel", 15}}, "UuLBBLLB"},
      {"a purchase made", {{"LastLevel", 3}, {"NoAds", 1}}, "ULLBBuLB"},
      {"gold sets owned, the dearest in use",
       {{"LastLevel", 40}, {"Paddle3", 1}, {"Paddle7", 1}, {"PaddleSet", 7}},
       "uuLuBLuU"},
      {"a gold set waiting for its trial", {{"LastLevel", 20}, {"PaddleSet", 1}, {"TryingPaddleSet", 5}}, "uuLBTLLB"},
      {"an owned set on trial", {{"Paddle3", 1}, {"TryingPaddleSet", 4}}, "uLLTBLLB"},
      {"videos watched count for nothing", {{"LastLevel", 500}, {"NoAds", 1}}, "UuLBBuuB"},
      {"a video set and a level set given by an offer", {{"Paddle2", 1}, {"Paddle6", 1}}, "ULuBBLuB"},
  };
  Start();
  Open();
  // Clears the keys that the cases write before saving new ones, so nothing carries over from the
  // case before. A case that uses a further key needs it added to this list.
  auto saveOnly = [this](const std::map<std::string, int>& saved) {
    for (const char* key :
         {"LastLevel", "NoAds", "Paddle2", "Paddle3", "Paddle6", "Paddle7", "PaddleSet", "TryingPaddleSet"})
      game->Store().DeleteKey(key);
    for (const auto& [key, value] : saved) game->Store().SetInt(key, value);
    // The cards were filled in for the earlier progress; showing the tab again makes them read the
    // store.
    Reshow();
  };
  for (const Case& c : cases) {
    saveOnly(c.saved);
    EXPECT_EQ(States(), c.states) << c.what;
  }

  // What the locked cards say, and the gold sets' prices.
  saveOnly({{"LastLevel", 1}});
  EXPECT_EQ(game->TextOf("PaddleUnlock_1"), "Unlock At Level 15");
  EXPECT_EQ(game->TextOf("PaddleUnlock_2"), "Watch Videos 5");
  EXPECT_EQ(game->TextOf("PaddlePrice_3"), "3,000");
  EXPECT_EQ(popup->_paddlesViews->Card(5)->_descriptionUnlockText->Text, "Any Purchase");
  EXPECT_EQ(popup->_paddlesViews->Card(7)->_buyPriceText->Text, "6,000");
}

TEST_F(PaddleStoreTest, TheTryButtonTakesAPressOnlyAMomentAfterTheCardIsShown) {
  Start();
  Open();
  game->Script("tap StoreTabGold\ntap StoreTabPaddles\nwait 0.1");
  EXPECT_FALSE(game->App().Ui().FindVisible("PaddleTry_3")->Enabled) << "the tap that showed the tab";
  // Together with the 0.1 s already waited this goes past the delay, so the button must now be
  // ready.
  game->Run(ItemView::TryDelaySeconds);
  EXPECT_TRUE(game->App().Ui().FindVisible("PaddleTry_3")->Enabled);
}

TEST_F(PaddleStoreTest, BuyingWithExactlyThePriceTakesItAllAndPutsTheSetInUse) {
  // Exactly the price of set 4, the lowest balance that can buy it.
  Start({{"Gold", 1200}});
  PaddlesViewsController& store = Open();
  game->Script("tap PaddleBuy_4\nwait 0.3");
  EXPECT_EQ(game->Gold().Gold().Value(), 0);
  // The default of -1 tells a missing key from a stored 0, which matters for the trial key below:
  // the purchase must leave it at 0.
  EXPECT_EQ(game->Store().GetInt("Paddle4", -1), 1);
  EXPECT_EQ(game->Store().GetInt("PaddleSet", -1), 4);
  EXPECT_EQ(game->Store().GetInt("TryingPaddleSet", -1), 0);
  EXPECT_EQ(States(), "uLLBULLB");
  // The balance is already 0 here, while the bar is only a display still running down from 1200.
  // The check needs a moment inside that run, hence the short wait of 0.3 s after the tap.
  const int counting = store._buyCoinsBar->NumCoins();
  EXPECT_GT(counting, 0) << "the store's bar counts down";
  EXPECT_LT(counting, 1200);
  game->Run(0.5f);
  EXPECT_EQ(store._buyCoinsBar->NumCoins(), 0);

  const auto events = game->App().Analytics().LastEvents();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().Name, "purchase_paddle_set");
  EXPECT_EQ(events.back().Params.value("paddle_id", -1), 4);
  EXPECT_EQ(events.back().Params.value("price", -1), 1200);
  EXPECT_FALSE(game->Visible("StoreMessage"));
  EXPECT_EQ(popup->CurrentTab(), 1);

  // The set owned stays owned, and a set can be put back in use.
  game->Script("tap PaddleUse_0\nwait 0.2");
  // Going back to set 0 swaps only the marks: set 4 turns from 'U' to 'u' and not back to 'B'.
  EXPECT_EQ(game->Store().GetInt("PaddleSet", -1), 0);
  EXPECT_EQ(States(), "ULLBuLLB");
}

TEST_F(PaddleStoreTest, OneGoldShortSaysSoTurnsToTheGoldTabAndStoresNothing) {
  // One below the price of 1200. The chosen set is saved as 0 so that a refused purchase that
  // still switched sets would be seen as 4.
  Start({{"Gold", 1199}, {"PaddleSet", 0}});
  Open();
  game->Script("tap PaddleBuy_4\nwait 0.4");
  EXPECT_TRUE(game->Visible("StoreMessage"));
  EXPECT_EQ(game->TextOf("StoreMessageText"), " Not Enough Gold!");
  EXPECT_TRUE(popup->_paddlesViews->_messageTitle->Text.empty()) << "the title is emptied";
  EXPECT_EQ(popup->CurrentTab(), 0) << "off to the gold packs";
  EXPECT_TRUE(game->Visible("StoreBuy_item1"));
  EXPECT_EQ(game->Gold().Gold().Value(), 1199);
  EXPECT_FALSE(game->Store().HasKey("Paddle4"));
  EXPECT_EQ(game->Store().GetInt("PaddleSet", -1), 0);
  // The whole list is searched, since other events may have been logged after the tap.
  for (const std::string& name : EventNames()) EXPECT_NE(name, "purchase_paddle_set");
  // Counted from after the script's 0.4 s, so the message has had more than its full time.
  game->Run(StoreMessage::ShowSeconds);
  EXPECT_FALSE(game->Visible("StoreMessage")) << "the line goes by itself";
}

TEST_F(PaddleStoreTest, AnyPurchaseUnlocksThePurchaseSet) {
  Start();
  Open();
  EXPECT_EQ(States()[5], 'L');
  // The purchase is of a gold pack, not of the set itself; "NoAds" is the saved mark that unlocks
  // set 5, as in the table of states above.
  game->Script("iap approve\ntap StoreTabGold\ntap StoreBuy_item1\nwait 1.5\ntap StoreTabPaddles\nwait 0.2");
  ASSERT_EQ(game->Store().GetInt("NoAds", 0), 1);
  EXPECT_EQ(States()[5], 'u');
}

TEST_F(PaddleStoreTest, ATrialAfterAVideoPlaysOneLevelThenTheChosenSetComesBack) {
  Start({{"LastLevel", 20}, {"CurrentLevel", 20}, {"PaddleSet", 1}});
  // The video must be loaded before the try button is tapped; with none ready the tap opens the
  // no-video popup instead.
  game->App().AdNetwork().SetScript(AdScript{.Fill = true});
  game->Run(1.5f);  // a video loads
  ASSERT_TRUE(AdsManager::Instance()->IsAdReady());
  Open();
  game->Script("tap PaddleTry_3\nwait 1");
  // One second after the tap the video is still playing, so a trial stored now would have been
  // granted too early.
  EXPECT_EQ(game->Store().GetInt("TryingPaddleSet", 0), 0) << "nothing until the video has paid out";
  game->Run(6.0f);  // the video plays to its end and closes
  // Set 3 is stored as 4, its number plus one, while "PaddleSet" holds the plain number.
  EXPECT_EQ(game->Store().GetInt("TryingPaddleSet", -1), 4);
  EXPECT_EQ(game->Store().GetInt("PaddleSet", -1), 1) << "the chosen set stays chosen";
  EXPECT_FALSE(game->Store().HasKey("Paddle3")) << "a trial buys nothing";
  EXPECT_EQ(States(), "uuLTBLLB");

  // Starting the level dresses it in set 3 and clears the trial key, so the second level falls
  // back on "PaddleSet", which is 1.
  EXPECT_EQ(PlayLevel(), std::make_pair(std::string("art/level/paddle_3.svg"), std::string("art/level/ball_3.svg")));
  EXPECT_EQ(game->Store().GetInt("TryingPaddleSet", -1), 0);
  EXPECT_EQ(PlayLevel(), std::make_pair(std::string("art/level/paddle_1.svg"), std::string("art/level/ball_1.svg")))
      << "the next level is the chosen set's again";
}

TEST_F(PaddleStoreTest, WithoutAVideoReadyTheNoVideoPopupOpensAndNothingChanges) {
  Start();
  Open();
  ASSERT_FALSE(AdsManager::Instance()->IsAdReady());
  game->Script("tap PaddleTry_3\nwait 0.6");
  EXPECT_TRUE(game->Popups().IsOpen(PopupType::NoVideo));
  // The key must be absent altogether; a stored 0 would already mean that the tap had written
  // something.
  EXPECT_FALSE(game->Store().HasKey("TryingPaddleSet"));
  EXPECT_EQ(States()[3], 'B');
}

TEST_F(PaddleStoreTest, AVideoClosedBeforeItsEndTriesNothing) {
  Start();
  // This video loads and starts like a good one but is closed early, so the tap gets past the
  // ready check and only the payout is missing.
  game->App().AdNetwork().SetScript(AdScript{.Fill = true, .End = AdScript::VideoEnd::CloseEarly});
  game->Run(1.5f);
  Open();
  game->Script("tap PaddleTry_4\nwait 4");
  EXPECT_FALSE(game->Store().HasKey("TryingPaddleSet"));
  EXPECT_EQ(States()[4], 'B');
}

TEST_F(PaddleStoreTest, OnlySetsWithBothLooksAndTermsAreShownEachAtItsOwnPrice) {
  struct Case {
    const char* what;
    std::vector<PaddleSetData> terms;
    std::vector<int> shown;
    const char* warning;
  };
  // Looks and terms are matched by set number, not by position. In the last case the terms come as
  // 4, 0, 1, yet the cards stand in the order 0, 1, 4, and set 2, which has looks only, is left
  // out with a warning.
  const Case cases[] = {
      {"fewer terms than looks",
       {{0, PaddleSetUnlockType::Free, 0}, {3, PaddleSetUnlockType::Gold, 900}},
       {0, 3},
       "set 1 has no unlock terms"},
      {"terms for sets without looks",
       {{0, PaddleSetUnlockType::Free, 0}, {4, PaddleSetUnlockType::Gold, 700}, {9, PaddleSetUnlockType::Gold, 50}},
       {0, 4},
       "set 9 has unlock terms but no looks"},
      {"the terms in another order",
       {{4, PaddleSetUnlockType::Gold, 700}, {0, PaddleSetUnlockType::Free, 0}, {1, PaddleSetUnlockType::Level, 2}},
       {0, 1, 4},
       "set 2 has no unlock terms"},
  };
  Start({{"LastLevel", 5}});
  // A copy, not a reference: the loop overwrites the live terms, and this is what restores them at
  // the end.
  const PaddleSetsEconomy shipped = Terms();
  for (const Case& c : cases) {
    Terms().PaddlesSets = c.terms;
    // Capturing starts before the store opens, because the warning is logged while the cards are
    // being made.
    Log::ScopedCapture log;
    PaddlesViewsController& store = Open();
    std::vector<int> shown;
    for (const ItemView* card : store._paddlesViews) shown.push_back(card->Id());
    EXPECT_EQ(shown, c.shown) << c.what;
    EXPECT_TRUE(log.Contains(c.warning)) << c.what;
    // Set 4 is the second row of terms in one case and the first in another, so matching by
    // position would give it another set's name or price. The first case has no terms for it, and
    // Card returns null there.
    if (ItemView* four = store.Card(4)) {
      EXPECT_EQ(four->_configuration.SetName, "Frost") << "looks and terms of the same set";
      EXPECT_EQ(game->TextOf("PaddlePrice_4"), "700");
    }
    // The store is closed so that the next round opens it anew and builds its cards from the next
    // terms.
    game->Script("tap StoreClose\nwait 0.7");
  }
  Terms() = shipped;
  // With the shipped terms back, a card for every shipped set returns, so leaving sets out was not
  // permanent.
  EXPECT_EQ(static_cast<int>(Open()._paddlesViews.size()), ShippedSets);
}

}  // namespace
}  // namespace bw
