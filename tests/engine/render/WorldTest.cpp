// The world layer: camera mapping, the drawable registry's order, and sprites on objects,
// drawn through the real engine into an offscreen renderer.

#include <gtest/gtest.h>

#include <vector>

#include "RenderTestSupport.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderWorld.h"

using namespace bw;
using namespace bw::test;

namespace {

// The mapping is checked both ways: the camera's position must land in the middle of the screen,
// pixel (0, 0) must map to the upper left of the visible world, and points sent through
// ScreenToWorld and back must return to within a hundredth of a pixel.
TEST(CameraTest, WorldAndScreenRoundTripOnPhoneAndTablet) {
  struct Case {
    Screen S;
    float HalfHeight;
    Vec2 Position;
  };
  const Case cases[] = {
      {{1080, 1920, 400}, 5.0f, {0, 0}},
      {{1080, 1920, 400}, 5.0f, {1.5f, -2.0f}},
      {{1536, 2048, 264}, 5.0f, {0, 0}},
      {{1536, 2048, 264}, 7.5f, {-3.0f, 4.0f}},
  };
  for (const Case& c : cases) {
    Camera cam(c.S, c.HalfHeight);
    cam.SetPosition(c.Position);
    const float w = float(c.S.Width), h = float(c.S.Height);
    EXPECT_TRUE(NearlyEqual(cam.WorldToScreen(c.Position), Vec2{w / 2, h / 2}, 1e-3f));
    // The top-left corner is up and to the left in the world.
    EXPECT_TRUE(NearlyEqual(cam.ScreenToWorld({0, 0}), c.Position + Vec2{-cam.HalfWidth(), c.HalfHeight}, 1e-4f));
    // The half width follows from the half height and the screen's aspect: 5 * 1080 / 1920 =
    // 2.8125 world units on the phone, 5 * 1536 / 2048 = 3.75 on the tablet.
    EXPECT_NEAR(cam.HalfWidth() / cam.HalfHeight(), w / h, 1e-5f);
    for (Vec2 p : {Vec2{0, 0}, Vec2{w, h}, Vec2{123.5f, 987.25f}, Vec2{w * 0.75f, 10}})
      EXPECT_TRUE(NearlyEqual(cam.WorldToScreen(cam.ScreenToWorld(p)), p, 1e-2f)) << p.x << "," << p.y;
  }
}

// Records the draw order; optionally unregisters another drawable while drawing.
class Probe final : public IWorldDrawable {
 public:
  Probe(int id, int order, std::vector<int>& log) : _id(id), _order(order), _log(log) {}
  int SortingOrder() const override { return _order; }
  void Draw(IRenderer&, const Camera&) override {
    _log.push_back(_id);
    // The id is logged before the removal, so a probe that takes another one out still shows in
    // the log itself.
    if (UnregisterOnDraw) World->Unregister(UnregisterOnDraw);
  }
  // Set World along with this: Draw uses World unchecked once this pointer is non-null. It stays
  // set, so later draws ask for the same removal again.
  IWorldDrawable* UnregisterOnDraw = nullptr;
  RenderWorld* World = nullptr;

 private:
  int _id, _order;
  // Shared by the probes of a test, which is what makes their relative order visible; the vector
  // must outlive them.
  std::vector<int>& _log;
};

// Sprites reach the world through the engine's project container, where SetUp binds it before a
// test creates any object. Members are destroyed in reverse order, so the engine goes first and
// the data that the renderer was created with goes last.
class WorldDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    renderer = SdlRenderer::CreateOffscreen(screen, data.Data());
    ASSERT_NE(renderer, nullptr);
    renderer->Clear(Black);
    engine.ProjectContainer().BindInstance<RenderWorld>(world);
  }
  void Draw() {
    // Tests draw several times into one renderer, so without this clear the pixels of an earlier
    // case would still be there to satisfy a later check.
    renderer->Clear(Black);
    world.DrawWorld(*renderer, camera);
  }
  SpriteRenderer& Sprite(const std::string& image, Vec2 at, Vec2 size) {
    GameObject& o = engine.CreateObject("sprite");
    o.SetPosition(at);
    return o.AddComponent<SpriteRenderer>(image, size);
  }

  TempData data;
  Screen screen{400, 600, 160};
  // The view is 2 * 5 = 10 units high on 600 px, hence the 60 px; the width shows 400 / 60, about
  // 6.67 units.
  Camera camera{screen, 5.0f};  // 60 px per world unit
  RenderWorld world;
  std::unique_ptr<SdlRenderer> renderer;
  Engine engine;  // after the world: its objects unregister from it as they go
};

TEST_F(WorldDrawTest, DrawsBySortingOrderThenRegistrationOrder) {
  std::vector<int> log;
  Probe a(1, 5, log), b(2, -1, log), c(3, 5, log), d(4, 0, log);
  // Registered in the order 1, 2, 3, 4. Sorting puts order -1 (id 2) first, then 0 (id 4); ids 1
  // and 3 tie at 5 and keep their registration order.
  for (Probe* p : {&a, &b, &c, &d}) world.Register(p);
  world.DrawWorld(*renderer, camera);
  EXPECT_EQ(log, (std::vector<int>{2, 4, 1, 3}));

  // Unregistering during the draw skips the drawable (it may be gone already).
  log.clear();
  d.World = &world;
  // d is drawn second and c would be last, so c is removed while it is still waiting for its turn
  // in the same pass.
  d.UnregisterOnDraw = &c;
  world.DrawWorld(*renderer, camera);
  EXPECT_EQ(log, (std::vector<int>{2, 4, 1}));
  EXPECT_FALSE(world.IsRegistered(&c));
  EXPECT_EQ(world.Count(), 3u);
}

TEST_F(WorldDrawTest, SpriteLandsOnTheCameraPointAtItsWorldSize) {
  SpriteRenderer& s = Sprite("art/t/square.svg", {1.0f, 2.0f}, {2.0f, 1.0f});
  s.Object().SetLocalScale(0.5f);  // 1 x 0.5 world units: 60 x 30 px
  camera.SetPosition({0.5f, 0.0f});
  Draw();
  // x is 200 + (1.0 - 0.5) * 60 = 230 and y is 300 - 2.0 * 60 = 180, since world y points up and
  // screen y down.
  const Vec2 c = camera.WorldToScreen({1.0f, 2.0f});  // (230, 180)
  EXPECT_TRUE(NearlyEqual(c, Vec2{230, 180}));
  const Ink ink = FindInk(*renderer, 0, 0, 400, 600, Black);
  EXPECT_EQ(ink.Width(), 60);
  EXPECT_EQ(ink.Height(), 30);
  EXPECT_NEAR(ink.CenterX(), c.x - 0.5f, 0.6f);  // pixel centres of 200..259
  // Likewise the 30 rows 165..194 average 179.5, half a pixel less than the mapped 180.
  EXPECT_NEAR(ink.CenterY(), c.y - 0.5f, 0.6f);
}

TEST_F(WorldDrawTest, WorldRotationAndNegativeScaleTurnAndMirrorTheSprite) {
  // halves.svg: red | blue, 2 x 1 world units (120 x 60 px), at the screen's centre (200, 300).
  struct Case {
    float Rotation;  // world degrees, counter-clockwise
    Vec2 Scale;
    Vec2 BlueAt;  // screen px
    Vec2 RedAt;
  };
  // The middle of each half lies half a world unit, 30 px, from the sprite's centre: x = 230 for
  // blue and 170 for red before any turn. A quarter turn moves the same 30 px onto the y axis.
  const Case cases[] = {
      {0, {1, 1}, {230, 300}, {170, 300}},
      {90, {1, 1}, {200, 270}, {200, 330}},  // the right end turns up
      {-90, {1, 1}, {200, 330}, {200, 270}},
      {0, {-1, 1}, {170, 300}, {230, 300}},  // mirrored
  };
  SpriteRenderer& s = Sprite("art/t/halves.svg", {0, 0}, {2.0f, 1.0f});
  for (const Case& c : cases) {
    // Rotation and scale are both set for every case, because the one sprite is reused and would
    // otherwise keep the previous case's values.
    s.Object().SetRotation(c.Rotation);
    s.Object().SetLocalScale(c.Scale);
    Draw();
    EXPECT_TRUE(PixelIs(*renderer, int(c.BlueAt.x), int(c.BlueAt.y), Blue, 0.05f)) << c.Rotation << " " << c.Scale.x;
    EXPECT_TRUE(PixelIs(*renderer, int(c.RedAt.x), int(c.RedAt.y), Red, 0.05f)) << c.Rotation << " " << c.Scale.x;
  }
}

TEST_F(WorldDrawTest, SortingOrderDecidesWhichSpriteIsOnTop) {
  SpriteRenderer& red = Sprite("art/t/square.svg", {0, 0}, {1, 1});
  SpriteRenderer& blue = Sprite("art/t/square.svg", {0, 0}, {1, 1});
  red.Tint = Red;
  blue.Tint = Blue;
  struct Case {
    int RedOrder, BlueOrder;
    Color OnTop;
  };
  const Case cases[] = {{1, 0, Red}, {0, 1, Blue}, {3, 3, Blue} /* the later one */, {-2, -5, Red}};
  for (const Case& c : cases) {
    // The orders change after both sprites have been registered, so the world has to honour a new
    // order at the next draw and not just the one seen at registration.
    red.SetSortingOrder(c.RedOrder);
    blue.SetSortingOrder(c.BlueOrder);
    Draw();
    EXPECT_TRUE(PixelIs(*renderer, 200, 300, c.OnTop)) << c.RedOrder << " vs " << c.BlueOrder;
  }
}

TEST_F(WorldDrawTest, InactiveOrDestroyedSpritesLeaveTheWorld) {
  SpriteRenderer& s = Sprite("art/t/square.svg", {0, 0}, {1, 1});
  // A bystander that stays registered throughout, so the counts below fall to 1, not 0. It spans x
  // = 290..350 and leaves the sampled pixel at x = 200 alone.
  Sprite("art/t/square.svg", {2, 0}, {1, 1});
  EXPECT_EQ(world.Count(), 2u);
  s.Object().SetActive(false);
  EXPECT_EQ(world.Count(), 1u);
  Draw();
  EXPECT_TRUE(PixelIs(*renderer, 200, 300, Black));
  s.Object().SetActive(true);
  Draw();
  EXPECT_TRUE(PixelIs(*renderer, 200, 300, White));
  s.SetEnabled(false);
  EXPECT_EQ(world.Count(), 1u);
  s.SetEnabled(true);
  s.Object().Destroy();
  // The count is read only after a frame has run, so the object may be removed during that frame
  // rather than inside Destroy.
  engine.Frame(0.02f);
  EXPECT_EQ(world.Count(), 1u);
  Draw();
  EXPECT_TRUE(PixelIs(*renderer, 200, 300, Black));
}

TEST_F(WorldDrawTest, FadeAndFillTweensDriveTheSprite) {
  SpriteRenderer& s = Sprite("art/t/square.svg", {0, 0}, {2, 2});
  s.FadeTo(0.5f, 0.5f);
  s.FillTo(0.5f, 0.5f);
  s.Fill = FillMethod::Horizontal;
  // 30 frames of 1/60 s add up to 0.5 s, the length of both tweens, so each must have arrived at
  // its target.
  for (int i = 0; i < 30; ++i) engine.Frame(1.0f / 60.0f);
  EXPECT_NEAR(s.Alpha, 0.5f, 1e-4f);
  EXPECT_NEAR(s.FillAmount, 0.5f, 1e-4f);
  Draw();
  // The sprite is 120 px wide and spans x = 140..260; half filled it ends at x = 200, so 180 is
  // painted and 220 is not. White at alpha 0.5 over black gives 0.5 grey.
  EXPECT_TRUE(PixelIs(*renderer, 180, 300, Color{0.5f, 0.5f, 0.5f, 1}, 0.03f));  // the left half, at half alpha
  EXPECT_TRUE(PixelIs(*renderer, 220, 300, Black));
}

TEST(SpriteRendererBareTest, WithoutARenderWorldItDrawsNothingAndNeverCrashes) {
  Engine engine;
  GameObject& o = engine.CreateObject("lonely");
  auto& s = o.AddComponent<SpriteRenderer>("art/world/ball.svg", Vec2{1, 1});
  s.FadeTo(0.0f, 0.1f);
  // Ten frames make 0.2 s, past the 0.1 s fade: the tween must finish though no RenderWorld is
  // bound. Switching the object off and on and destroying it then takes the sprite through the
  // same changes that alter the world's count in the tests above.
  for (int i = 0; i < 10; ++i) engine.Frame(0.02f);
  EXPECT_NEAR(s.Alpha, 0.0f, 1e-4f);
  o.SetActive(false);
  o.SetActive(true);
  o.Destroy();
  engine.Frame(0.02f);
}

}  // namespace
