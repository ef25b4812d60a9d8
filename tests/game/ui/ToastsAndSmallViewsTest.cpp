// Toasts, badges and the small timed views in the whole game (real engine, headless): the toast
// order and timing with its one shade, the staggered clips and the self-hiding object.

#include <gtest/gtest.h>

#include <vector>

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Tweens.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"
#include "game/app/GameApp.h"
#include "game/ui/DisableAfterXTime.h"
#include "game/ui/NotifyView.h"
#include "game/ui/PlayOnShow.h"
#include "game/ui/ToastService.h"
#include "platform/StoreTestFolder.h"

namespace bw {
namespace {

// Simulated time moves only in these steps, so the checks below allow a few of them as tolerance.
constexpr float Dt = 1.0f / 60.0f;

class SmallViewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameAppOptions o;
    o.SaveDir = _save.Path();
    o.StartScene = "gallery";
    _app = std::make_unique<GameApp>(std::move(o));
  }
  Engine& GetEngine() { return _app->GetEngine(); }
  void Frame() { GetEngine().Frame(Dt); }
  double Now() { return GetEngine().Time().Time; }
  // An empty result means no toast is visible, which callers rely on to skip the gaps between
  // toasts.
  std::string ToastText() {
    auto w = _app->Ui().FindVisible("Toast");
    return w ? w->Text : std::string();
  }
  // Looked up afresh on each call and dereferenced unchecked, so the canvas, the shade and its
  // image must exist, also while the shade is hidden.
  UiImage& Shade() { return *GetEngine().Find("ToastCanvas")->FindChild("ToastShade")->GetComponent<UiImage>(); }

  // Declared before _app so that it is destroyed after it: the app still has its save folder while
  // it shuts down.
  storetest::StoreTestFolder _save;
  std::unique_ptr<GameApp> _app;
};

// Target matches the progress of 3 that the tests pass along; the description is what ToastText()
// is expected to return.
TaskItem Named(const char* description) {
  TaskItem t;
  t.Description = description;
  t.Target = 3;
  return t;
}

TEST_F(SmallViewsTest, ToastsAskedForTogetherShowNewestFirstOneAtATimeUnderOneShade) {
  ToastService& toasts = GetEngine().ProjectContainer().Resolve<ToastService>();
  const float clip = GetEngine().Find("ToastCanvas")->GetComponent<ToastView>()->ClipLength();
  ASSERT_GT(clip, 1.0f);
  Frame();
  const double start = Now();
  toasts.ShowTaskToast(Named("T1"), 3);
  toasts.ShowTaskToast(Named("T2"), 3);
  toasts.ShowTaskToast(Named("T3"), 3);

  struct Shown {
    std::string Text;
    double At;
  };
  std::vector<Shown> shown;
  int shadeRises = 0;
  float lastAlpha = Shade().Alpha;
  bool rising = false;
  double shadeGoneAt = -1;
  // Long enough for three clips with their 0.05 s gaps and one more second for the shade to go. A
  // 2 s clip would give 7.15 s, about 429 frames.
  for (int i = 0; i < static_cast<int>((3 * (clip + 0.05f) + 1.0f) / Dt); ++i) {
    const std::string text = ToastText();
    // Only a change of text is recorded, so a toast seen over many frames counts once. That is why
    // the three need different names.
    if (!text.empty() && (shown.empty() || shown.back().Text != text)) shown.push_back({text, Now() - start});
    const float alpha = Shade().Alpha;
    // Counts the starts of rises, not rising frames: alphas 0, 0.2, 0.4, 0.4, 0.3, 0.5 would give
    // 2. A shade that dipped between toasts would therefore show up here.
    if (alpha > lastAlpha && !rising) ++shadeRises;
    rising = alpha > lastAlpha;
    lastAlpha = alpha;
    // Keeps the first moment when no toast is showing and the shade is inactive. It stays -1 if
    // that never comes, which fails the check below.
    if (shadeGoneAt < 0 && !toasts.IsShowingToast() && !Shade().Object().ActiveInHierarchy())
      shadeGoneAt = Now() - start;
    Frame();
  }
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].Text, "T3");
  EXPECT_EQ(shown[1].Text, "T2");
  EXPECT_EQ(shown[2].Text, "T1");
  EXPECT_NEAR(shown[1].At - shown[0].At, clip + 0.05, 2 * Dt) << "each for its clip and 0.05 s";
  EXPECT_NEAR(shown[2].At - shown[1].At, clip + 0.05, 2 * Dt);
  EXPECT_EQ(shadeRises, 1) << "one shade for the three";
  EXPECT_NEAR(shadeGoneAt, 3 * (clip + 0.05) + ToastService::ShadeFadeSeconds, 3 * Dt) << "it fades after the last";
  EXPECT_FALSE(_app->Ui().FindVisible("Toast"));
}

TEST_F(SmallViewsTest, AToastAskedForWhileTheShadeFadesOutBringsItBackAtOnce) {
  ToastService& toasts = GetEngine().ProjectContainer().Resolve<ToastService>();
  const float clip = GetEngine().Find("ToastCanvas")->GetComponent<ToastView>()->ClipLength();
  toasts.ShowTaskToast(Named("first"), 3);
  // Runs 0.1 s past the clip and its gap. The two asserts that follow prove that the shade has
  // begun to fade, as the rest of the test needs.
  for (float t = 0; t < clip + 0.05f + 0.1f; t += Dt) Frame();  // into the fade-out
  ASSERT_FALSE(toasts.BackgroundShowing());
  const float fading = Shade().Alpha;
  ASSERT_LT(fading, ToastService::ShadeAlpha);
  toasts.ShowTaskToast(Named("second"), 3);
  EXPECT_TRUE(toasts.BackgroundShowing());
  // Twenty frames are a third of a second, time for the shade to return to its full alpha.
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_NEAR(Shade().Alpha, ToastService::ShadeAlpha, 1e-3f);
  EXPECT_EQ(ToastText(), "second");
}

TEST_F(SmallViewsTest, StaggeredClipsStartAfterTheirDelaysEachTimeTheObjectShows) {
  GameObject& canvas = GetEngine().CreateObject("StaggerCanvas");
  canvas.AddComponent<UiCanvas>();
  GameObject& root = GetEngine().CreateObject("Stagger", &canvas);
  std::vector<std::pair<int, double>> played;
  for (int i = 0; i < 3; ++i) {
    GameObject& child = GetEngine().CreateObject("Item" + std::to_string(i), &root);
    // The clip's function runs when the clip is played, so it serves as the probe: it notes which
    // item started and when. i is captured by value because the loop moves on.
    child.AddComponent<Animator>().AddClip("Show", 0.1f, [this, i, &played](GameObject& o) {
      played.push_back({i, Now()});
      return Tweens::Scale(o, 1.0f, 0.1f);
    });
  }
  auto& stagger = root.AddComponent<PlayOnShow>();
  stagger._startDelay = 0.2f;
  stagger._delayBetweenItemAnimation = 0.1f;
  stagger.AddFieldAnimations("Show");
  ASSERT_EQ(stagger._animations.size(), 3u);

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "first showing" : "shown again");
    played.clear();
    // Delays are measured from the end of this frame, so the clips are due at about 0.2, 0.3 and
    // 0.4 s after shownAt.
    Frame();  // the frame it is shown in
    const double shownAt = Now();
    // About 0.67 s, well past the last clip at 0.4 s, so an extra play would also be counted.
    for (int i = 0; i < 40; ++i) Frame();
    ASSERT_EQ(played.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(played[i].first, i);
      EXPECT_NEAR(played[i].second - shownAt, 0.2 + 0.1 * i, 1.5 * Dt);
    }
    root.SetActive(false);
    Frame();
    // After the second round this leaves the object newly shown, which the check after the loop
    // starts from.
    root.SetActive(true);
  }

  // Hidden before the last clip is due: it never plays.
  played.clear();
  for (int i = 0; i < 18; ++i) Frame();  // about 0.3 s: two clips played
  root.SetActive(false);
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_EQ(played.size(), 2u);
}

TEST_F(SmallViewsTest, ASelfHidingObjectCountsFromItsLatestShowing) {
  GameObject& o = GetEngine().CreateObject("Flash");
  o.AddComponent<DisableAfterXTime>()._time = 2.0f;
  Frame();
  // The half-frame margin keeps rounding in the summed t from adding a frame: 1 s runs 60 frames.
  const auto runFor = [this](float seconds) {
    for (float t = 0; t < seconds - Dt / 2; t += Dt) Frame();
  };
  runFor(1.0f);
  o.SetActive(false);
  runFor(1.0f);
  o.SetActive(true);  // the first wait was abandoned with the hiding
  runFor(1.5f);
  EXPECT_TRUE(o.ActiveSelf()) << "2 s after the new showing, not 1";
  // Brings the new showing to 2.1 s, just past its 2 s limit.
  runFor(0.6f);
  EXPECT_FALSE(o.ActiveSelf());
}

TEST_F(SmallViewsTest, ABadgeShowsItsTextUntilHidden) {
  GameObject& canvas = GetEngine().CreateObject("BadgeCanvas");
  canvas.AddComponent<UiCanvas>();
  NotifyView& badge = NotifyView::Create(GetEngine(), canvas, "Badge", {0.5f, 0.5f}, {}, 80);
  EXPECT_FALSE(badge.IsShowing()) << "hidden when made";
  EXPECT_FALSE(_app->Ui().FindVisible("BadgeText"));
  badge.Show("3");
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_TRUE(badge.IsShowing());
  ASSERT_TRUE(_app->Ui().FindVisible("BadgeText"));
  EXPECT_EQ(_app->Ui().FindVisible("BadgeText")->Text, "3");
  badge.Hide();
  // No frame runs after Hide(), so the badge has to disappear at once.
  EXPECT_FALSE(badge.IsShowing());
  EXPECT_FALSE(_app->Ui().FindVisible("Badge"));
}

}  // namespace
}  // namespace bw
