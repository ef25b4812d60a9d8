// Particle bursts on game time, through the real engine.

#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ParticleBurst.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderWorld.h"

using namespace bw;
using namespace bw::test;

namespace {

// Steps bursts through real engine frames of a sixtieth of a second and checks what can be seen
// from outside: positions, live counts, whether the owning object survives, and drawn pixels.
// Particles age only as the engine's frames run, so each test picks its frame count against the
// lifetime it passed to Emit.
constexpr float Dt = 1.0f / 60.0f;

// Each call builds its own engine, so two runs have nothing in common but the seed. Twenty frames
// are a third of a second, well within the one-second lifetime, so there are particles left to
// compare.
std::vector<Vec2> BurstAfter(std::uint64_t seed, int frames) {
  Engine engine(EngineOptions{seed});
  auto& burst = engine.CreateObject("burst").AddComponent<ParticleBurst>();
  burst.Object().SetPosition({1, 2});
  burst.EmitArea = {0.9f, 0.45f};
  burst.Emit(24, Red, 1.0f, 4.0f, 1.0f, 0.1f, 9.0f);
  for (int i = 0; i < frames; ++i) engine.Frame(Dt);
  std::vector<Vec2> out;
  for (const auto& p : burst.Particles()) out.push_back(p.Position);
  return out;
}

TEST(ParticleBurstTest, TheSameSeedGivesTheSameBurst) {
  // Positions are compared exactly, not within a tolerance. The check for an empty result matters,
  // because two empty bursts would also be equal.
  const auto a = BurstAfter(7, 20), b = BurstAfter(7, 20), c = BurstAfter(8, 20);
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

TEST(ParticleBurstTest, ParticlesSpreadFallAndDieWithinTheirLifetime) {
  Engine engine;
  GameObject& o = engine.CreateObject("burst");
  auto& falling = o.AddComponent<ParticleBurst>();
  auto& floating = engine.CreateObject("sparks").AddComponent<ParticleBurst>();
  falling.Emit(40, Red, 2.0f, 3.0f, 0.8f, 0.1f, 9.0f);
  floating.Emit(40, Red, 2.0f, 3.0f, 0.8f, 0.1f, 0.0f);
  EXPECT_EQ(falling.LiveCount(), 40);
  // A pull of 9 over a third of a second lowers a particle by about 0.5, so the 0.3 margin below
  // leaves room for the random spread of the two bursts.
  for (int i = 0; i < 20; ++i) engine.Frame(Dt);
  auto meanY = [](const ParticleBurst& b) {
    float y = 0;
    for (const auto& p : b.Particles()) y += p.Position.y;
    return y / float(b.LiveCount());
  };
  EXPECT_LT(meanY(falling), meanY(floating) - 0.3f);
  for (const auto& p : floating.Particles()) EXPECT_GT(p.Position.Length(), 0.2f);  // all flew out
  // Makes 50 frames in all, about 0.83 s.
  for (int i = 0; i < 30; ++i) engine.Frame(Dt);                                    // past 0.8 s
  EXPECT_EQ(falling.LiveCount(), 0);
  EXPECT_FALSE(o.IsDestroyed());  // not asked to go
}

TEST(ParticleBurstTest, DestroysItsObjectWhenDoneIfAsked) {
  Engine engine;
  GameObject& o = engine.CreateObject("break");
  auto& burst = o.AddComponent<ParticleBurst>();
  burst.DestroyWhenDone = true;
  for (int i = 0; i < 5; ++i) engine.Frame(Dt);
  EXPECT_EQ(engine.Find("break"), &o);  // nothing emitted yet: it waits
  burst.Emit(10, Blue, 1.0f, 2.0f, 0.3f, 0.1f);
  for (int i = 0; i < 30; ++i) engine.Frame(Dt);
  // Looked up by name, since `o` must not be used once its object is destroyed. The 0.3 s lifetime
  // is 18 frames, so 30 are enough.
  EXPECT_EQ(engine.Find("break"), nullptr);
}

TEST(ParticleBurstTest, DrawsFadingDotsOfItsColour) {
  TempData data;
  auto renderer = SdlRenderer::CreateOffscreen(Screen{400, 600, 160}, data.Data());
  ASSERT_NE(renderer, nullptr);
  Camera camera(renderer->GetScreen(), 5.0f);
  RenderWorld world;
  Engine engine;
  engine.ProjectContainer().BindInstance<RenderWorld>(world);
  auto& burst = engine.CreateObject("still").AddComponent<ParticleBurst>();
  burst.Emit(3, Green, 0.0f, 0.0f, 1.0f, 0.5f);  // still dots at the centre, 30 px across
  // Clears before drawing, so each reading shows the dots as they are now and not on top of an
  // earlier picture.
  auto centre = [&] {
    renderer->Clear(Black);
    world.DrawWorld(*renderer, camera);
    return renderer->ReadPixel(200, 300).g;
  };
  engine.Frame(Dt);
  const float early = centre();
  for (int i = 0; i < 40; ++i) engine.Frame(Dt);
  const float late = centre();
  EXPECT_GT(early, 0.9f);
  EXPECT_GT(late, 0.05f);
  EXPECT_LT(late, early - 0.2f);
  // Now 71 frames, about 1.18 s, have passed the one-second lifetime, so the centre must be black
  // again.
  for (int i = 0; i < 30; ++i) engine.Frame(Dt);
  EXPECT_LT(centre(), 0.01f);
}

}  // namespace
