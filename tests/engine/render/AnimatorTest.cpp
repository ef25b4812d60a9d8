// Named clips built on the engine's tweens.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SpriteRenderer.h"
#include "engine/TweenManager.h"
#include "engine/TweenSequence.h"
#include "engine/Tweens.h"

using namespace bw;

namespace {

constexpr float Dt = 0.0625f;  // exact in binary

// Each test gets an engine with one popup that has a sprite and two half-second clips, and steps
// it by hand with Run. The clips are functions that build a tween each time they are played:
// builds counts how often Open was built, and completed lists the clips that reached their end, in
// order.
class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    popup = &engine.CreateObject("popup");
    sprite = &popup->AddComponent<SpriteRenderer>("art/world/ball.svg");
    anim = &popup->AddComponent<Animator>();
    anim->AddClip("Open", 0.5f, [this](GameObject& o) {
      ++builds;
      return Tween(o.GetEngine()
                       .Tweens()
                       .Sequence()
                       .Append(Tweens::Scale(o, 1.0f, 0.5f).From(Vec2{0.6f, 0.6f}).SetEase(Ease::OutBack))
                       .Join(sprite->FadeTo(1.0f, 0.5f).From(0.0f)));
    });
    // Has no From: it starts at the scale and alpha of the moment, so it can take over from a
    // half-finished Open.
    anim->AddClip("Close", 0.5f, [this](GameObject& o) {
      return Tween(
          o.GetEngine().Tweens().Sequence().Append(Tweens::Scale(o, 0.8f, 0.5f)).Join(sprite->FadeTo(0.0f, 0.5f)));
    });
    anim->SetOnComplete([this](const std::string& clip) { completed.push_back(clip); });
  }
  // Small slack in the loop's end keeps rounding from adding a frame: Run(0.25f) is exactly 4
  // frames, Run(0.5f) is 8.
  void Run(float seconds) {
    for (float t = 0; t < seconds - 1e-6f; t += Dt) engine.Frame(Dt);
  }

  Engine engine;
  GameObject* popup = nullptr;
  SpriteRenderer* sprite = nullptr;
  Animator* anim = nullptr;
  int builds = 0;
  std::vector<std::string> completed;
};

TEST_F(AnimatorTest, OpenScalesInWithOvershootAndFadesIn) {
  EXPECT_EQ(anim->ClipLength("Open"), 0.5f);
  anim->Play("Open");
  EXPECT_EQ(anim->CurrentClip(), "Open");
  float peak = 0;
  // Eight frames of 0.0625 s are exactly the clip's 0.5 s. The peak is sampled in every frame
  // because the overshoot is gone by the end.
  for (int i = 0; i < 8; ++i) {
    engine.Frame(Dt);
    peak = std::max(peak, popup->LocalScale().x);
    if (i == 0) {
      EXPECT_LT(sprite->Alpha, 0.3f);
    }
  }
  EXPECT_GT(peak, 1.02f);  // OutBack overshoots
  EXPECT_FLOAT_EQ(popup->LocalScale().x, 1.0f);
  EXPECT_FLOAT_EQ(sprite->Alpha, 1.0f);
  EXPECT_EQ(completed, (std::vector<std::string>{"Open"}));
  EXPECT_FALSE(anim->IsPlaying());
  // The name stays after the clip has finished, so CurrentClip alone does not say that something
  // is playing; IsPlaying does.
  EXPECT_EQ(anim->CurrentClip(), "Open");
}

TEST_F(AnimatorTest, PlayingAnotherClipKillsTheRunningOne) {
  anim->Play("Open");
  Run(0.25f);
  anim->Play("Close");
  Run(0.5f);
  // Close gets its full 0.5 s from when it was played. An Open still running would keep writing
  // the same scale and alpha and spoil both values.
  EXPECT_FLOAT_EQ(popup->LocalScale().x, 0.8f);
  EXPECT_FLOAT_EQ(sprite->Alpha, 0.0f);
  EXPECT_EQ(completed, (std::vector<std::string>{"Close"}));  // Open never completed
  EXPECT_EQ(anim->CurrentClip(), "Close");
}

TEST_F(AnimatorTest, UnknownClipsAreLoggedAndChangeNothing) {
  anim->Play("Open");
  Log::ScopedCapture cap;
  Tween none = anim->Play("Wobble");
  // An unknown name gives back an inactive tween, and the clip already running is not stopped.
  EXPECT_FALSE(none.IsActive());
  EXPECT_EQ(anim->CurrentClip(), "Open");
  EXPECT_TRUE(anim->IsPlaying());
  EXPECT_EQ(anim->ClipLength("Wobble"), -1.0f);
  EXPECT_TRUE(cap.Contains("Wobble"));
}

TEST_F(AnimatorTest, FlagsPlayTheirClipsOnChangeOnly) {
  anim->OnFlag("Shown", "Open", "Close");
  EXPECT_FALSE(anim->GetBool("Shown"));
  anim->SetBool("Shown", true);
  EXPECT_EQ(anim->CurrentClip(), "Open");
  Run(0.25f);
  anim->SetBool("Shown", true);  // no change: Open keeps going
  // Playing Open again would build a second tween and restart it; one build shows that the
  // repeated flag value did nothing.
  EXPECT_EQ(builds, 1);
  Run(0.25f);
  EXPECT_EQ(completed, (std::vector<std::string>{"Open"}));
  anim->SetBool("Shown", false);
  EXPECT_FALSE(anim->GetBool("Shown"));
  EXPECT_EQ(anim->CurrentClip(), "Close");
  anim->SetBool("Other", true);  // a flag with no clips is just stored
  EXPECT_TRUE(anim->GetBool("Other"));
  EXPECT_EQ(anim->CurrentClip(), "Close");
}

TEST_F(AnimatorTest, CompletionCanChainTheNextClip) {
  // Takes the place of the fixture's callback, so it has to record the clip itself.
  anim->SetOnComplete([this](const std::string& clip) {
    completed.push_back(clip);
    if (clip == "Open") anim->Play("Close");
  });
  anim->Play("Open");
  // Time for both clips with no frame to spare: 16 frames, 8 for each, so Close must begin as soon
  // as Open completes.
  Run(1.0f);
  EXPECT_EQ(completed, (std::vector<std::string>{"Open", "Close"}));
  EXPECT_FLOAT_EQ(popup->LocalScale().x, 0.8f);
}

TEST_F(AnimatorTest, DestroyingTheObjectMidClipEndsItQuietly) {
  anim->Play("Open");
  Run(0.25f);
  popup->Destroy();
  Run(0.5f);
  EXPECT_TRUE(completed.empty());
  // The tweens go away with the object they move, without calling the completion callback.
  EXPECT_EQ(engine.Tweens().ActiveCount(), 0);
}

TEST_F(AnimatorTest, AClipWhoseTweenOutlastsItsLengthIsReported) {
  // The clip is declared as 0.5 s long but its tween takes 1.5 s. The mismatch is logged by Play
  // itself, before a single frame has run.
  anim->AddClip("Slow", 0.5f, [](GameObject& o) { return Tweens::Scale(o, 2.0f, 1.5f); });
  Log::ScopedCapture cap;
  anim->Play("Slow");
  EXPECT_TRUE(cap.Contains("Slow"));
}

}  // namespace
