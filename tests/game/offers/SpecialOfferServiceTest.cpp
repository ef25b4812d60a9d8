// The run's special offer through the real game and a loopback server: the decision after the
// remote configuration, the offers available by level and purchase, the rotation over sessions
// with its cool-down, the two downloads and what refuses them, a server that hangs, and the
// rotation's stored text.

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "game/offers/OfferDataModel.h"
#include "game/offers/OfferTestSupport.h"

namespace bw {
namespace {

using namespace std::chrono_literals;
using offertest::Offer;
using offertest::OfferRuns;
using offertest::OfferServer;

// Keeps the list's order, so a comparison with a whole vector checks which offers are there, how
// many, and in what sequence.
std::vector<int> Ids(const std::vector<SpecialOfferData>& offers) {
  std::vector<int> ids;
  for (const SpecialOfferData& o : offers) ids.push_back(o.Id);
  return ids;
}

// Launch stores session 1 and the first frame counts it up to 2, one short of the session where
// offers start. The run must still announce its decision, once and as false, so that listeners
// waiting for it are not left without an answer.
TEST(SpecialOfferServiceTest, BeforeItsSessionNoOfferIsShownAndNothingDownloaded) {
  OfferServer server;
  server.Offers = {Offer(1, 1, 2, "offer1")};
  OfferRuns runs(server);
  runs.Launch({.Session = 2});  // the shipped SessionToStartShow is 3
  ASSERT_TRUE(runs.Settle());
  EXPECT_EQ(runs.Announced, std::vector<bool>{false});
  EXPECT_FALSE(runs.Offers().BundleIsReady);
  EXPECT_FALSE(runs.Offers().CurrentSpecialOffer.has_value());
  // An offer that was chosen and then hidden would cost two more requests, for its picture and its
  // icon.
  EXPECT_EQ(server.Requests(), 1) << "the configuration only";
  EXPECT_FALSE(runs.Visible("MapOfferIcon"));
}

// Each offer meets a different rule: offer 2 needs level 20 and the player is at 10, offer 3 has a
// purchase count of 1 under its product's name, and only offer 1 passes both. The stored index 1
// then points past a list of one and has to come back to 0.
TEST(SpecialOfferServiceTest, OnlyOffersReachedAndNeverBoughtAreAvailableAndAStaleIndexWraps) {
  OfferServer server;
  server.Offers = {Offer(1, 1, 3, "offer1"), Offer(2, 20, 3, "offer2"), Offer(3, 1, 3, "offer3")};
  OfferRuns runs(server);
  runs.Launch({.LastLevel = 10, .Saved = {{"offer3", 1}}});
  // An earlier run left the index at 1, when more offers were available.
  runs.Store().SetString("OfferDataModel",
                         R"({"OfferIndex":1,"SessionsShownOffer":0,"DateNextOfferAvailable":"2031-03-01T00:00:00Z"})");
  // Launch calls no Frame itself, so the rotation written above is in the store before Settle's
  // frames bring the configuration and the decision. Its date lies three days before the manual
  // clock's start, so no cool-down stands in the way.
  ASSERT_TRUE(runs.Settle());
  EXPECT_EQ(runs.Announced, std::vector<bool>{true});
  EXPECT_EQ(Ids(runs.Offers().OffersAvailable), std::vector<int>{1});
  ASSERT_TRUE(runs.Offers().CurrentSpecialOffer);
  EXPECT_EQ(runs.Offers().CurrentSpecialOffer->Id, 1);
  EXPECT_EQ(runs.Model()["OfferIndex"], 0);
  EXPECT_EQ(runs.Model()["SessionsShownOffer"], 1);
  EXPECT_TRUE(runs.Visible("MapOfferIcon"));
}

// All five runs share one OfferRuns, and so one save folder: the stored rotation is the only thing
// that carries the offer's progress from one launch to the next.
TEST(SpecialOfferServiceTest, AnOfferHasItsSessionsThenTheNextComesAfterTheCoolDownAndTheListWraps) {
  OfferServer server;
  server.Offers = {Offer(1, 1, 2, "offer1"), Offer(2, 1, 1, "offer2", "/photo.jpg")};
  server.DelayBetweenOffersHours = 24;
  OfferRuns runs(server);
  // What one launch should show and what it should leave in the store. An empty Shown means that
  // the run announces false.
  struct Run {
    std::chrono::hours After;  // since the run before
    std::optional<int> Shown;
    int IndexAfter, SessionsAfter;
    bool CoolDownStarts;
  };
  // Counted from the first run, the launches come at 0, 1, 24, 26 and 51 hours. The cool-down that
  // starts at hour 1 ends at hour 25, so the run at 24 is an hour early and the one at 26 is not;
  // the next ends at hour 50, just before the last run.
  const Run plan[] = {
      {0h, 1, 0, 1, false},   {1h, 1, 1, 0, true},  // two sessions of offer 1, then the cool-down
      {23h, {}, 1, 0, false},                       // still cooling down: nothing
      {2h, 2, 0, 0, true},                          // offer 2's one session; the index wraps to 0
      {25h, 1, 0, 1, false},                        // and offer 1 comes round again
  };
  for (std::size_t i = 0; i < std::size(plan); ++i) {
    const Run& r = plan[i];
    SCOPED_TRACE(testing::Message() << "run " << i + 1);
    // The device clock moves only here, between runs, which is why the cool-down's end can be
    // compared exactly with Now() + 24h further down.
    runs.Clock.Advance(r.After);
    runs.Launch();
    ASSERT_TRUE(runs.Settle());
    // Launch empties Announced, so this is the answer of this run alone.
    EXPECT_EQ(runs.Announced, std::vector<bool>{r.Shown.has_value()});
    EXPECT_EQ(runs.Offers().BundleIsReady, r.Shown.has_value());
    if (r.Shown) {
      ASSERT_TRUE(runs.Offers().CurrentSpecialOffer);
      EXPECT_EQ(runs.Offers().CurrentSpecialOffer->Id, *r.Shown);
    }
    // The last allowed session moves the index on and sets the count back to 0 in the same run
    // that shows the offer, not at the next launch. A run in the cool-down leaves both values as
    // they were.
    EXPECT_EQ(runs.Model()["OfferIndex"], r.IndexAfter);
    EXPECT_EQ(runs.Model()["SessionsShownOffer"], r.SessionsAfter);
    if (r.CoolDownStarts) {
      EXPECT_EQ(runs.NextOfferAt(), runs.Clock.Now() + 24h);
    }
  }
}

// Offer 1 has used one of its five sessions when it is bought, so what ends its turn is the
// purchase and not the session count.
TEST(SpecialOfferServiceTest, ABoughtOfferNeverComesBackAndStartsTheCoolDown) {
  OfferServer server;
  server.Offers = {Offer(1, 1, 5, "offer1"), Offer(2, 1, 5, "offer2")};
  server.DelayBetweenOffersHours = 12;
  OfferRuns runs(server);
  runs.Launch({.ShowOfferFromStart = false});  // bought with the popup closed: delivered all the same
  ASSERT_TRUE(runs.Settle());
  ASSERT_EQ(runs.Offers().CurrentSpecialOffer->Id, 1);
  // The sandbox store's sheet approves by default in LaunchOptions, so the frames that follow are
  // enough for the payment and the delivery.
  runs.Offers().BuyCurrentOffer();
  runs.Frames(1.0f);
  EXPECT_EQ(runs.Store().GetInt("offer1"), 1);
  EXPECT_EQ(runs.Store().GetInt("Gold"), 500);
  EXPECT_EQ(runs.NextOfferAt(), runs.Clock.Now() + 12h) << "the cool-down starts at the purchase";
  EXPECT_FALSE(runs.Offers().BundleIsActive());
  EXPECT_FALSE(runs.Visible("MapOfferIcon"));

  // Eleven hours are one short of the 12-hour cool-down. The 2 more below make 13, and offer 2 may
  // come.
  runs.Clock.Advance(11h);
  runs.Launch();
  ASSERT_TRUE(runs.Settle());
  EXPECT_EQ(runs.Announced, std::vector<bool>{false});
  runs.Clock.Advance(2h);
  runs.Launch();
  ASSERT_TRUE(runs.Settle());
  // Offer 1 drops out of the list altogether, so offer 2 is now its first entry.
  EXPECT_EQ(Ids(runs.Offers().OffersAvailable), std::vector<int>{2});
  EXPECT_EQ(runs.Offers().CurrentSpecialOffer->Id, 2);
}

// A failure of either download, picture or icon, must keep the whole offer back and leave the
// rotation unwritten, so that the player does not lose a session to a network fault.
TEST(SpecialOfferServiceTest, ADownloadThatFailsOrIsRefusedLeavesTheOfferForAnotherRun) {
  struct Case {
    const char* Name;
    const char* Picture;
    const char* Icon;
    const char* Logged;
  };
  // Logged is a part of the reason expected in the log. The web page is served as image/png, so
  // only its bytes give it away; the huge file starts as a valid picture and is one byte over 2
  // MiB; the wide one is small in bytes and fails on its dimensions. The ".invalid" domain is
  // reserved and resolves to no host.
  const Case cases[] = {
      {"the picture is not there", "/missing.png", "/icon.png", "HTTP 404"},
      {"the icon is not there", "/ok.png", "/missing.png", "HTTP 404"},
      {"the picture is too large", "/huge.png", "/icon.png", "too"},
      {"the picture is a web page", "/page.png", "/icon.png", "not a PNG or JPEG picture"},
      {"the picture has too many pixels", "/wide.png", "/icon.png", "2049x8 pixels"},
      {"the picture is on a plain http host", "http://offers.brickwork.invalid/a.png", "/icon.png", "refused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Server and save are new for each case: the HasKey check below means something only if no
    // earlier case could have stored a rotation.
    OfferServer server;
    server.Offers = {Offer(1, 1, 2, "offer1", c.Picture, c.Icon)};
    OfferRuns runs(server);
    // Capturing starts before the launch, so that no line of the run is missed.
    Log::ScopedCapture log;
    runs.Launch();
    // A failed download still counts as over: the run is decided and nothing is in flight, so
    // Settle succeeds here too.
    ASSERT_TRUE(runs.Settle());
    EXPECT_TRUE(runs.Announced.empty()) << "nothing is announced for a run whose downloads failed";
    EXPECT_FALSE(runs.Offers().BundleIsReady);
    EXPECT_FALSE(runs.Store().HasKey("OfferDataModel")) << "the session does not count for the offer";
    EXPECT_FALSE(runs.Visible("MapOfferIcon"));
    EXPECT_FALSE(runs.Visible("OfferBuy"));
    // A line counts only with both the common prefix and this case's own reason, so a failure for
    // some other cause does not pass.
    int lines = 0;
    for (const std::string& line : log.Lines())
      if (line.find("Special offers: the") != std::string::npos && line.find(c.Logged) != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1) << "one line for the download that failed";
  }
}

TEST(SpecialOfferServiceTest, AServerThatHangsCostsNoFrameAndItsOfferShowsWhenItAnswers) {
  OfferServer server;
  server.Offers = {Offer(1, 1, 2, "offer1", "/hang.png")};
  OfferRuns runs(server);
  runs.Launch();
  // Three requests are the configuration, the picture and the icon, so the hanging one has reached
  // the server before frames are counted.
  ASSERT_TRUE(runs.Until([&] { return runs.Offers().Decided() && server.Requests() >= 3; }));
  // Nine seconds at 60 frames a second are 540 frames. The count shows that the game kept stepping
  // while the picture's request stayed open.
  const auto frameBefore = runs.App->GetEngine().Time().FrameCount;
  runs.Frames(9.0f);  // the loading bar ends on its own: the picture is still on its way
  EXPECT_EQ(runs.App->GetEngine().Time().FrameCount - frameBefore, 540u);
  EXPECT_GT(runs.App->Http().InFlight(), 0u);
  EXPECT_EQ(runs.Scene(), "Map");
  EXPECT_FALSE(runs.Offers().BundleIsReady);
  EXPECT_FALSE(runs.Visible("MapOfferIcon"));

  // Opening the gate lets the waiting handler go on and send a valid picture, so the same request
  // completes without a retry.
  server.Hang.Open();
  ASSERT_TRUE(runs.Until([&] { return runs.Offers().BundleIsReady; }));
  runs.Frames(0.6f);
  EXPECT_TRUE(runs.Visible("MapOfferIcon")) << "ready on the map: the button comes";
  EXPECT_FALSE(runs.Visible("OfferBuy")) << "but the offer does not open by itself";
}

// The stored text lacks its closing brace and has a word where the index should be. The run has to
// go on as if nothing were stored: index 0, which is offer 1, and this session counted as its
// first.
TEST(SpecialOfferServiceTest, AnUnreadableRotationStartsAfreshWithOneLogLine) {
  OfferServer server;
  server.Offers = {Offer(1, 1, 2, "offer1"), Offer(2, 1, 2, "offer2")};
  OfferRuns runs(server);
  Log::ScopedCapture log;
  runs.Launch();
  runs.Store().SetString("OfferDataModel", R"({"OfferIndex":"one")");
  ASSERT_TRUE(runs.Settle());
  EXPECT_EQ(runs.Announced, std::vector<bool>{true});
  EXPECT_EQ(runs.Offers().CurrentSpecialOffer->Id, 1);
  EXPECT_EQ(runs.Model()["SessionsShownOffer"], 1);
  int lines = 0;
  for (const std::string& line : log.Lines())
    lines += line.find("\"OfferDataModel\" does not read") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

// The stored rotation as the game writes it, and texts it must refuse without harm: a date
// whose year no clock holds once overflowed the conversion to the clock's ticks.
TEST(OfferDataModelTest, ReadsItsStoredFormAndRefusesWhatNoClockCanHold) {
  using namespace std::chrono;
  // FromJsonText gives an empty optional on failure and puts the reason here.
  std::string error;
  const std::optional<OfferDataModel> read = OfferDataModel::FromJsonText(
      R"({"OfferIndex":1,"SessionsShownOffer":2,"DateNextOfferAvailable":"2026-12-17T19:30:00.0000000+01:00"})",
      &error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->OfferIndex, 1);
  EXPECT_EQ(read->SessionsShownOffer, 2);
  // The offset is taken off: 19:30 at +01:00 is 18:30 UTC.
  EXPECT_EQ(read->DateNextOfferAvailable, sys_days{2026y / 12 / 17} + 18h + 30min);
  // The round trip compares points in time and not texts, since the same moment can be written
  // with another offset.
  const std::optional<OfferDataModel> again = OfferDataModel::FromJsonText(read->ToJsonText(), &error);
  ASSERT_TRUE(again) << error;
  EXPECT_EQ(again->DateNextOfferAvailable, read->DateNextOfferAvailable);

  // A signed 64-bit count of nanoseconds from 1970 reaches from September 1677 to April 2262, so
  // the 1677 and 2263 dates fall just outside it. The 9999 date passes into the year 10000 once
  // its negative offset is applied. The index -1 would point before the first offer.
  const char* refused[] = {
      R"({"OfferIndex":1,"SessionsShownOffer":2,"DateNextOfferAvailable":"1013-12-17T19:30:00.0000000+01:00"})",
      R"({"OfferIndex":1,"SessionsShownOffer":2,"DateNextOfferAvailable":"1677-01-01T00:00:00.0000000+00:00"})",
      R"({"OfferIndex":1,"SessionsShownOffer":2,"DateNextOfferAvailable":"2263-01-01T00:00:00.0000000+00:00"})",
      R"({"OfferIndex":1,"SessionsShownOffer":2,"DateNextOfferAvailable":"9999-12-31T23:59:59.9999999-23:59"})",
      R"({"OfferIndex":-1,"SessionsShownOffer":2,"DateNextOfferAvailable":"2026-12-17T19:30:00.0000000+01:00"})",
      R"({"OfferIndex":1,"SessionsShownOffer":2,"DateNextOfferAvailable":"tomorrow"})",
      "not a model",
  };
  for (const char* text : refused) {
    SCOPED_TRACE(text);
    // Without this, the message of the text before would satisfy the check for a reason.
    error.clear();
    EXPECT_FALSE(OfferDataModel::FromJsonText(text, &error));
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace bw
