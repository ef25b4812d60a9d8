// The house ad network alone: the order of its events, delivered only from Update, for each
// way a rewarded video can end.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ads/IAdNetworkListener.h"
#include "platform/ads/ScriptedAdNetwork.h"

namespace bw {
namespace {

// Turns each callback into a short string, so that both the order and the arguments of a whole run
// can be compared with one expected list.
class Recorder final : public IAdNetworkListener {
 public:
  std::vector<std::string> Events;

  void OnRewardedVideoOpened() override { Events.push_back("opened"); }
  void OnRewardedVideoClosed() override { Events.push_back("closed"); }
  void OnRewardedVideoAvailabilityChanged(bool available) override {
    Events.push_back(available ? "available" : "unavailable");
  }
  void OnRewardedVideoStarted() override { Events.push_back("started"); }
  void OnRewardedVideoEnded() override { Events.push_back("ended"); }
  void OnRewardedVideoRewarded(const std::string& placement) override { Events.push_back("rewarded " + placement); }
  void OnRewardedVideoShowFailed(const AdError& e) override { Events.push_back("failed " + std::to_string(e.Code)); }
};

struct VideoCase {
  const char* Name;
  AdScript Script;
  bool PlayerClosesAt2s;
  std::vector<std::string> Expected;  // after the video is asked for
};

class VideoEndTest : public ::testing::TestWithParam<VideoCase> {};

// Runs one case in steps of 1/60 s: load a video, forget the events so far, ask for the video,
// then let 10 s pass and compare all that was recorded.
TEST_P(VideoEndTest, EventsComeInOrderFromUpdateOnly) {
  const VideoCase& c = GetParam();
  ScriptedAdNetwork network(c.Script);
  Recorder recorder;
  network.SetListener(&recorder);
  network.Init("key", {AdUnit::RewardedVideo});
  // 70 steps are about 1.17 s, a little more than the load needs.
  for (int i = 0; i < 70; ++i) network.Update(1.0f / 60.0f);  // the first video loads in 1 s
  recorder.Events.clear();

  network.ShowRewardedVideo("free_gold");
  EXPECT_TRUE(recorder.Events.empty()) << "nothing is delivered inside the call";
  for (int i = 0; i < 600; ++i) {
    network.Update(1.0f / 60.0f);
    // At i == 125 the network has had 126 steps since the video was asked for, about 2.1 s, and
    // the video must still be showing for the close to succeed.
    if (c.PlayerClosesAt2s && i == 125) {
      EXPECT_TRUE(network.CloseShownAd());
    }
  }
  EXPECT_EQ(recorder.Events, c.Expected);
  EXPECT_EQ(network.Screen().Showing, AdShowing::None);
}

const std::vector<std::string> Opening{"opened", "started", "unavailable"};
// Puts the shared opening events before those of one case: Then({"closed", "available"}) gives
// opened, started, unavailable, closed, available.
std::vector<std::string> Then(std::vector<std::string> rest) {
  std::vector<std::string> all = Opening;
  all.insert(all.end(), rest.begin(), rest.end());
  return all;
}

// Only the complete run expects "ended" and "rewarded"; both early closes go straight to "closed".
// NoFill does without Then, because a video that never opens has no opening events, just the
// failure. The last argument names each test after its case, and such names must be unique and
// free of spaces.
INSTANTIATE_TEST_SUITE_P(Cases, VideoEndTest,
                         ::testing::Values(VideoCase{"Complete", AdScript{}, false,
                                                     Then({"ended", "rewarded free_gold", "closed", "available"})},
                                           VideoCase{"CloseEarly", AdScript{.End = AdScript::VideoEnd::CloseEarly},
                                                     false, Then({"closed", "available"})},
                                           VideoCase{"PlayerCloses", AdScript{}, true, Then({"closed", "available"})},
                                           VideoCase{"NoFill", AdScript{.Fill = false}, false, {"failed 520"}}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace bw
