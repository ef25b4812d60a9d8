// The comfort settings through the real game: kept across a restart, the colour-blind palette
// read from its own art at once, reduced motion thinning bursts and keeping the board still
// without changing the game's random sequence.

#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ParticleBurst.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/render/RenderWorld.h"
#include "game/app/GameApp.h"
#include "game/level/BoardShake.h"
#include "game/ui/AccessibilitySettings.h"
#include "platform/StoreTestFolder.h"

namespace bw {
namespace {

constexpr float Dt = 1.0f / 60.0f;

struct ComfortRig {
  std::unique_ptr<GameApp> Launch() {
    GameAppOptions o;
    o.SaveDir = folder.Path();
    o.StartScene = "gallery";
    return std::make_unique<GameApp>(std::move(o));
  }
  storetest::StoreTestFolder folder;
};

AccessibilitySettings& Settings(GameApp& app) {
  return app.GetEngine().ProjectContainer().Resolve<AccessibilitySettings>();
}

TEST(AccessibilitySettings, KeptAcrossARestartAndAppliedAtOnce) {
  ComfortRig rig;
  {
    auto app = rig.Launch();
    AccessibilitySettings& settings = Settings(*app);
    EXPECT_FALSE(settings.ReducedMotion.Value());
    EXPECT_FALSE(settings.ColorBlindPalette.Value());
    const std::string usual = *app->Data().ReadText("art/bricks/brick_red.svg");
    const std::string bomb = *app->Data().ReadText("art/bricks/bomb.svg");
    settings.SetColorBlindPalette(true);
    settings.SetReducedMotion(true);
    EXPECT_NE(*app->Data().ReadText("art/bricks/brick_red.svg"), usual) << "the safe palette's own art";
    EXPECT_EQ(*app->Data().ReadText("art/bricks/bomb.svg"), bomb) << "art the palette does not change";
    EXPECT_TRUE(app->World().ReducedMotion);
  }
  auto app = rig.Launch();
  EXPECT_TRUE(Settings(*app).ReducedMotion.Value());
  EXPECT_TRUE(Settings(*app).ColorBlindPalette.Value());
  EXPECT_EQ(app->Data().ArtVariant(), AccessibilitySettings::ColorBlindArt);
  EXPECT_TRUE(app->World().ReducedMotion);
  Settings(*app).SetColorBlindPalette(false);
  EXPECT_EQ(app->Data().ArtVariant(), "");
}

// A burst and a bomb's shake, with the setting as given; returns the particles shown, how far
// the board moved at most, and the next random number after them.
struct Motion {
  int Particles = 0;
  float Moved = 0.0f;
  float NextRandom = 0.0f;
};
Motion Play(bool reduced) {
  ComfortRig rig;
  auto app = rig.Launch();
  Settings(*app).SetReducedMotion(reduced);
  Engine& engine = app->GetEngine();
  GameObject& fx = engine.CreateObject("Burst");
  auto& burst = fx.AddComponent<ParticleBurst>();
  GameObject& board = engine.CreateObject("Board");
  auto& shake = board.AddComponent<BoardShake>();
  engine.Frame(Dt);
  burst.Emit(30, Color{1, 0, 0, 1}, 1.0f, 2.0f, 1.0f, 0.1f);
  Motion m;
  m.Particles = burst.LiveCount();
  shake.ShakeBoard();
  for (int i = 0; i < 30; ++i) {
    engine.Frame(Dt);
    m.Moved = std::max(m.Moved, Vec2::Distance(board.LocalPosition(), {}));
  }
  m.NextRandom = engine.Rand().Range(0.0f, 1.0f);
  return m;
}

TEST(AccessibilitySettings, ReducedMotionThinsBurstsAndStillsTheBoardWithTheSameRandoms) {
  const Motion full = Play(false);
  const Motion reduced = Play(true);
  EXPECT_EQ(full.Particles, 30);
  EXPECT_EQ(reduced.Particles, 10);
  EXPECT_GT(full.Moved, 0.01f);
  EXPECT_EQ(reduced.Moved, 0.0f);
  EXPECT_EQ(full.NextRandom, reduced.NextRandom) << "the game plays out alike with the setting on or off";
}

}  // namespace
}  // namespace bw
