// Physics through the real engine and Box2D: bounces and contact delivery, triggers,
// layers, shape queries, bodies following their objects, activation and destruction
// during contact handlers.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/BoxCollider.h"
#include "engine/CircleCollider.h"
#include "engine/Contact.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PhysicsWorld.h"
#include "engine/Rigidbody.h"

using namespace bw;

namespace {

// Keeps every contact and trigger entry its object hears about.
class ContactLog final : public Component {
 public:
  struct Entry {
    Contact Seen;
    bool Trigger = false;
    std::uint64_t Frame = 0;
  };
  std::vector<Entry> Entries;
  std::function<void(const Contact&)> Hook;  // runs inside the handler

  int Contacts() const { return Count(false); }
  int Triggers() const { return Count(true); }

 protected:
  void OnContact(const Contact& c) override { Add(c, false); }
  void OnTriggerEnter(const Contact& c) override { Add(c, true); }

 private:
  int Count(bool trigger) const {
    int n = 0;
    for (const Entry& e : Entries) n += e.Trigger == trigger;
    return n;
  }
  void Add(const Contact& c, bool trigger) {
    Entries.push_back({c, trigger, GetEngine().Time().FrameCount});
    if (Hook) Hook(c);
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  Engine engine;
  PhysicsWorld& physics = engine.Physics();

  GameObject& MakeBox(const char* name, Vec2 position, Vec2 size, float rotation = 0.0f) {
    GameObject& o = engine.CreateObject(name);
    o.SetPosition(position);
    o.SetRotation(rotation);
    o.AddComponent<BoxCollider>(size);
    o.AddComponent<ContactLog>();
    return o;
  }
  GameObject& MakeBall(const char* name, Vec2 position, Vec2 velocity, float radius = 0.1f) {
    GameObject& o = engine.CreateObject(name);
    o.SetPosition(position);
    auto& body = o.AddComponent<Rigidbody>(Rigidbody::BodyType::Dynamic);
    body.SetBullet(true);
    body.SetVelocity(velocity);
    auto& circle = o.AddComponent<CircleCollider>(radius);
    circle.SetRestitution(1.0f);
    o.AddComponent<ContactLog>();
    return o;
  }
  static ContactLog& Log(GameObject& o) { return *o.GetComponent<ContactLog>(); }
  static Rigidbody& Body(GameObject& o) { return *o.GetComponent<Rigidbody>(); }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(GameTime::FixedDeltaTime);
  }
};

// ---- bounces ---------------------------------------------------------------------------

struct BounceCase {
  const char* Name;
  Vec2 Velocity;
  float BoxThickness;
};
void PrintTo(const BounceCase& c, std::ostream* os) { *os << c.Name; }

class PhysicsBounceTest : public PhysicsTest, public ::testing::WithParamInterface<BounceCase> {};

TEST_P(PhysicsBounceTest, BallSeesItsReflectedVelocityInTheContactAndBothSidesHearOnce) {
  const BounceCase& c = GetParam();
  GameObject& box = MakeBox("box", {0.0f, 2.0f}, {4.0f, c.BoxThickness});
  GameObject& ball = MakeBall("ball", {0.0f, 0.0f}, c.Velocity);
  const float boxBottom = 2.0f - c.BoxThickness / 2;

  Vec2 velocityInHandler{};
  Vec2 positionInHandler{};
  Log(ball).Hook = [&](const Contact&) {
    velocityInHandler = Body(ball).Velocity();
    positionInHandler = ball.Position();
  };
  Steps(60);

  ASSERT_EQ(Log(ball).Contacts(), 1);
  ASSERT_EQ(Log(box).Contacts(), 1);
  EXPECT_EQ(Log(ball).Triggers() + Log(box).Triggers(), 0);

  const Contact& atBall = Log(ball).Entries[0].Seen;
  EXPECT_EQ(atBall.Other, &box);
  EXPECT_EQ(atBall.ThisCollider, ball.GetComponent<CircleCollider>());
  EXPECT_EQ(atBall.OtherCollider, box.GetComponent<BoxCollider>());
  EXPECT_NEAR(atBall.Velocity.x, c.Velocity.x, 1e-3f);
  EXPECT_NEAR(atBall.Velocity.y, -c.Velocity.y, 0.02f * c.Velocity.y);
  EXPECT_TRUE(NearlyEqual(atBall.Normal, {0.0f, -1.0f}, 1e-3f));
  EXPECT_NEAR(atBall.Point.y, boxBottom, 0.02f);
  EXPECT_TRUE(NearlyEqual(atBall.RelativeVelocity, c.Velocity, 0.02f * c.Velocity.Length()));
  // The handler runs after the step: the body has bounced and its pose is written back.
  EXPECT_TRUE(NearlyEqual(velocityInHandler, atBall.Velocity));
  EXPECT_LT(positionInHandler.y, boxBottom - 0.05f);

  const Contact& atBox = Log(box).Entries[0].Seen;
  EXPECT_EQ(atBox.Other, &ball);
  EXPECT_TRUE(NearlyEqual(atBox.Normal, {0.0f, 1.0f}, 1e-3f));
  EXPECT_TRUE(NearlyEqual(atBox.Velocity, {}));
  EXPECT_EQ(Log(box).Entries[0].Frame, Log(ball).Entries[0].Frame);

  EXPECT_LT(ball.Position().y, 0.0f);  // flew back down, never through the box
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsBounceTest,
                         ::testing::Values(BounceCase{"Straight", {0.0f, 6.0f}, 0.2f},
                                           BounceCase{"Diagonal", {3.0f, 5.0f}, 0.2f},
                                           // 0.8 units per step against a box 0.05 thick
                                           BounceCase{"FastAgainstThin", {0.0f, 40.0f}, 0.05f}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(PhysicsTest, BallBouncingBetweenCloseWallsHearsEachWallOncePerStep) {
  // Four wall hits per step: the simulation reports touches again as the ball comes back.
  GameObject& left = MakeBox("left", {-0.2f, 0.0f}, {0.2f, 4.0f});
  GameObject& right = MakeBox("right", {0.2f, 0.0f}, {0.2f, 4.0f});
  GameObject& ball = MakeBall("ball", {0.0f, 0.0f}, {40.0f, 0.0f}, 0.05f);
  int moreTouchesThanPairs = 0;
  for (int step = 0; step < 20; ++step) {
    const std::size_t before = Log(ball).Entries.size();
    Steps(1);
    const int delivered = static_cast<int>(Log(ball).Entries.size() - before);
    EXPECT_LE(delivered, 2) << "step " << step;
    moreTouchesThanPairs += physics.LastStepTouchCount() > delivered;
  }
  EXPECT_GT(moreTouchesThanPairs, 0) << "the case no longer makes repeated touches in a step";
  EXPECT_EQ(Log(left).Contacts() + Log(right).Contacts(), Log(ball).Contacts());
  EXPECT_GT(Log(ball).Contacts(), 2);
}

// ---- triggers --------------------------------------------------------------------------

TEST_F(PhysicsTest, TriggerLetsTheBallThroughAndSwitchingItAtRunTimeChangesThat) {
  GameObject& box = MakeBox("box", {0.0f, 1.0f}, {4.0f, 0.2f});
  auto& collider = *box.GetComponent<BoxCollider>();
  GameObject& ball = MakeBall("ball", {0.0f, 0.0f}, {});
  const int bodies = physics.BodyCount();

  for (bool trigger : {true, false, true}) {
    SCOPED_TRACE(trigger ? "trigger" : "solid");
    collider.SetTrigger(trigger);
    ball.SetPosition({0.0f, 0.0f});
    Body(ball).SetVelocity({0.0f, 6.0f});
    Log(ball).Entries.clear();
    Log(box).Entries.clear();
    Steps(30);
    EXPECT_EQ(Log(ball).Triggers(), trigger ? 1 : 0);
    EXPECT_EQ(Log(box).Triggers(), trigger ? 1 : 0);
    EXPECT_EQ(Log(ball).Contacts(), trigger ? 0 : 1);
    EXPECT_EQ(Log(box).Contacts(), trigger ? 0 : 1);
    EXPECT_EQ(Body(ball).Velocity().y > 0.0f, trigger);
    EXPECT_EQ(ball.Position().y > 1.0f, trigger);
    if (trigger) {
      EXPECT_EQ(Log(ball).Entries[0].Seen.Other, &box);
      EXPECT_NEAR(Log(ball).Entries[0].Seen.Velocity.y, 6.0f, 1e-3f);
    }
  }
  EXPECT_EQ(physics.BodyCount(), bodies);
}

// ---- layers ----------------------------------------------------------------------------

struct LayerCase {
  const char* Name;
  int LayerA, LayerB;
  bool IgnoreBallLayer;  // layer 3 ignores itself
  bool Collide;
};
void PrintTo(const LayerCase& c, std::ostream* os) { *os << c.Name; }

class PhysicsLayerTest : public PhysicsTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(PhysicsLayerTest, BallsCollideUnlessTheirLayersIgnoreEachOther) {
  const LayerCase& c = GetParam();
  physics.IgnoreLayerCollision(3, 3, c.IgnoreBallLayer);
  EXPECT_EQ(physics.LayersCollide(c.LayerA, c.LayerB), c.Collide);
  EXPECT_EQ(physics.LayersCollide(c.LayerB, c.LayerA), c.Collide);
  GameObject& a = MakeBall("a", {-1.0f, 0.0f}, {4.0f, 0.0f});
  GameObject& b = MakeBall("b", {1.0f, 0.0f}, {-4.0f, 0.0f});
  a.Layer = c.LayerA;
  b.Layer = c.LayerB;
  Steps(30);
  EXPECT_EQ(Log(a).Contacts(), c.Collide ? 1 : 0);
  EXPECT_EQ(Log(b).Contacts(), c.Collide ? 1 : 0);
  EXPECT_EQ(a.Position().x > 0.0f, !c.Collide);  // passed through, or bounced back
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsLayerTest,
                         ::testing::Values(LayerCase{"SameIgnoredLayer", 3, 3, true, false},
                                           LayerCase{"SameLayerNotIgnored", 3, 3, false, true},
                                           LayerCase{"OtherLayerStillHitsIgnoredOne", 3, 4, true, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(PhysicsTest, LayerChangesApplyToShapesAlreadyOverlapping) {
  // A resting ball inside a box: nothing moves, so only a refiltered pair can start touching.
  GameObject& box = MakeBox("box", {0.0f, 0.0f}, {1.0f, 1.0f});
  GameObject& ball = MakeBall("ball", {0.0f, 0.0f}, {});
  box.Layer = 5;
  ball.Layer = 3;
  physics.IgnoreLayerCollision(3, 5);
  auto settle = [&](int layer) {
    ball.Layer = layer;
    ball.SetPosition({0.0f, 0.0f});
    Body(ball).SetVelocity({});
    Steps(3);
  };
  settle(3);
  EXPECT_EQ(Log(ball).Contacts(), 0);
  settle(0);  // the object's layer changes
  EXPECT_EQ(Log(ball).Contacts(), 1);
  settle(3);
  EXPECT_EQ(Log(ball).Contacts(), 1);
  physics.IgnoreLayerCollision(3, 5, false);  // the rule changes
  Steps(2);                                   // new pairs are found at the end of a step and touch in the next
  EXPECT_EQ(Log(ball).Contacts(), 2);
  EXPECT_EQ(Log(box).Contacts(), 2);
}

TEST_F(PhysicsTest, NamedLayersAndBadLayers) {
  physics.SetLayerName(3, "Ball");
  EXPECT_EQ(physics.LayerFromName("Ball"), 3);
  EXPECT_EQ(physics.LayerFromName("Default"), 0);
  EXPECT_EQ(physics.LayerFromName("Nope"), -1);
  {
    Log::ScopedCapture capture;
    EXPECT_EQ(physics.LayerMask({"Ball", "Default", "Nope"}), 0b1001u);
    EXPECT_TRUE(capture.Contains("no layer is named 'Nope'"));
  }
  Log::ScopedCapture capture;
  GameObject& box = MakeBox("odd", {0.0f, 0.0f}, {1.0f, 1.0f});
  box.Layer = 40;
  EXPECT_EQ(physics.OverlapPoint({0.0f, 0.0f}, PhysicsLayers::Bit(0)).size(), 1u);  // treated as layer 0
  EXPECT_TRUE(capture.Contains("layer 40"));
}

// ---- queries ---------------------------------------------------------------------------

struct QueryCase {
  const char* Name;
  enum { Point, Box, Circle } Kind;
  Vec2 At;
  Vec2 Size;  // box: size; circle: radius in x
  float Angle;
  std::vector<const char*> Expected;
};
void PrintTo(const QueryCase& c, std::ostream* os) { *os << c.Name; }

class PhysicsQueryTest : public PhysicsTest, public ::testing::WithParamInterface<QueryCase> {
 protected:
  void SetUp() override {
    MakeBox("plain", {0.0f, 0.0f}, {2.0f, 1.0f});          // x in ±1, y in ±0.5
    MakeBox("turned", {5.0f, 0.0f}, {2.0f, 0.5f}, 45.0f);  // along the diagonal
    MakeBall("ball", {0.0f, 5.0f}, {}, 1.0f);              // radius 1
    MakeBox("trigger", {-5.0f, 0.0f}, {1.0f, 1.0f}).GetComponent<BoxCollider>()->SetTrigger(true);
    MakeBox("disabled", {0.0f, -5.0f}, {1.0f, 1.0f}).GetComponent<BoxCollider>()->SetEnabled(false);
    GameObject& hidden = MakeBox("hidden", {5.0f, -5.0f}, {1.0f, 1.0f});
    hidden.Layer = 6;
  }
};

TEST_P(PhysicsQueryTest, FindsExactlyTheOverlappedShapes) {
  const QueryCase& c = GetParam();
  std::vector<Collider*> hits;
  switch (c.Kind) {
    case QueryCase::Point:
      hits = physics.OverlapPoint(c.At);
      break;
    case QueryCase::Box:
      hits = physics.OverlapBox(c.At, c.Size, c.Angle);
      break;
    case QueryCase::Circle:
      hits = physics.OverlapCircle(c.At, c.Size.x);
      break;
  }
  std::vector<std::string> names;
  for (Collider* h : hits) names.push_back(h->Object().Name);
  std::sort(names.begin(), names.end());
  std::vector<std::string> expected(c.Expected.begin(), c.Expected.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, PhysicsQueryTest,
    ::testing::Values(
        QueryCase{"PointInsideEdge", QueryCase::Point, {0.99f, 0.49f}, {}, 0, {"plain"}},
        QueryCase{"PointJustOutside", QueryCase::Point, {1.01f, 0.0f}, {}, 0, {}},
        QueryCase{"PointOnTurnedDiagonal", QueryCase::Point, {5.6f, 0.6f}, {}, 0, {"turned"}},
        QueryCase{"PointInTurnedBoxAabbOnly", QueryCase::Point, {5.8f, 0.0f}, {}, 0, {}},
        QueryCase{"PointInCircle", QueryCase::Point, {0.7f, 5.7f}, {}, 0, {"ball"}},
        QueryCase{"PointInCircleAabbOnly", QueryCase::Point, {0.75f, 5.75f}, {}, 0, {}},
        QueryCase{"PointInTrigger", QueryCase::Point, {-5.0f, 0.0f}, {}, 0, {"trigger"}},
        QueryCase{"PointInDisabled", QueryCase::Point, {0.0f, -5.0f}, {}, 0, {}},
        QueryCase{"BoxJustOverCircleTop", QueryCase::Box, {0.0f, 6.49f}, {1.0f, 1.0f}, 0, {"ball"}},
        QueryCase{"BoxJustAboveCircle", QueryCase::Box, {0.0f, 6.51f}, {1.0f, 1.0f}, 0, {}},
        QueryCase{"BoxNearCircleDiagonal", QueryCase::Box, {1.2f, 6.2f}, {0.5f, 0.5f}, 0, {}},
        QueryCase{"TurnedBoxReachesCorner", QueryCase::Box, {1.5f, 1.0f}, {1.6f, 0.2f}, 45.0f, {"plain"}},
        QueryCase{"UnturnedBoxMissesCorner", QueryCase::Box, {1.5f, 1.0f}, {1.6f, 0.2f}, 0, {}},
        QueryCase{"BoxOverTwo", QueryCase::Box, {0.0f, 2.5f}, {0.5f, 4.2f}, 0, {"plain", "ball"}},
        QueryCase{"CircleMissesCorner", QueryCase::Circle, {1.5f, 1.0f}, {0.7f, 0}, 0, {}},
        QueryCase{"CircleReachesCorner", QueryCase::Circle, {1.5f, 1.0f}, {0.72f, 0}, 0, {"plain"}},
        QueryCase{
            "CircleOverTriggerAndDisabled", QueryCase::Circle, {-2.5f, -2.5f}, {3.6f, 0}, 0, {"trigger", "plain"}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(PhysicsTest, QueriesHonourTheLayerMask) {
  GameObject& box = MakeBox("box", {0.0f, 0.0f}, {1.0f, 1.0f});
  box.Layer = 6;
  EXPECT_EQ(physics.OverlapPoint({0.0f, 0.0f}, ~PhysicsLayers::Bit(6)).size(), 0u);
  EXPECT_EQ(physics.OverlapCircle({0.0f, 0.0f}, 0.1f, PhysicsLayers::Bit(6)).size(), 1u);
  EXPECT_EQ(physics.OverlapBox({0.0f, 0.0f}, {0.1f, 0.1f}, 0.0f, PhysicsLayers::Bit(2)).size(), 0u);
}

TEST_F(PhysicsTest, RaycastFindsTheNearestSolidCollider) {
  MakeBox("near", {0.0f, 2.0f}, {1.0f, 0.2f});
  MakeBox("far", {0.0f, 4.0f}, {1.0f, 0.2f});
  MakeBox("sensor", {0.0f, 1.0f}, {1.0f, 0.2f}).GetComponent<BoxCollider>()->SetTrigger(true);

  auto hit = physics.Raycast({0.0f, 0.0f}, {0.0f, 2.0f}, 10.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->Hit->Object().Name, "near");
  EXPECT_NEAR(hit->Distance, 1.9f, 1e-3f);
  EXPECT_TRUE(NearlyEqual(hit->Normal, {0.0f, -1.0f}));

  auto withTriggers = physics.Raycast({0.0f, 0.0f}, {0.0f, 1.0f}, 10.0f, PhysicsLayers::All, true);
  ASSERT_TRUE(withTriggers);
  EXPECT_EQ(withTriggers->Hit->Object().Name, "sensor");
  EXPECT_FALSE(physics.Raycast({0.0f, 0.0f}, {0.0f, 1.0f}, 1.5f));
  EXPECT_FALSE(physics.Raycast({0.0f, 0.0f}, {1.0f, 0.0f}, 10.0f));
}

// Rays cast many at a time walk a grid of the shapes instead of Box2D's tree; both must give
// the same hit to the last bit, also after the world changed between two fans of rays.
TEST_F(PhysicsTest, RaysThroughTheGridHitWhatTheTreeHits) {
  // A board of bricks with gaps, bricks edge to edge (shared edges and corners: ties), a
  // rotated box, round obstacles, a trigger, walls and a moving ball.
  std::vector<GameObject*> bricks;
  for (int row = 0; row < 6; ++row)
    for (int col = 0; col < 8; ++col)
      bricks.push_back(&MakeBox("brick", {-2.45f + 0.7f * col, 2.0f + 0.35f * row}, {0.6f, 0.25f}));
  for (int col = 0; col < 4; ++col) MakeBox("touching", {-1.0f + 0.5f * col, 0.5f}, {0.5f, 0.2f});
  MakeBox("tilted", {2.0f, -0.8f}, {0.8f, 0.3f}, 33.0f);
  // A long beam whose box a ray enters long before it meets the beam, past a small post.
  MakeBox("beam", {0.0f, -3.5f}, {5.0f, 0.1f}, 10.0f);
  MakeBox("post", {0.0f, -3.2f}, {0.1f, 0.1f});
  MakeBox("trigger", {0.0f, 1.2f}, {4.0f, 0.3f}).GetComponent<BoxCollider>()->SetTrigger(true);
  MakeBox("left", {-3.2f, 0.0f}, {0.4f, 12.0f});
  MakeBox("right", {3.2f, 0.0f}, {0.4f, 12.0f});
  MakeBox("top", {0.0f, 5.6f}, {6.8f, 0.4f});
  GameObject& round = engine.CreateObject("round");
  round.SetPosition({-1.6f, -0.9f});
  round.AddComponent<CircleCollider>(0.3f);
  GameObject& ball = MakeBall("ball", {0.3f, -2.0f}, {1.5f, 4.0f}, 0.12f);

  auto castFan = [&](bool triggers) {
    std::vector<std::optional<PhysicsWorld::RayHit>> hits;
    for (const Vec2 from : {Vec2{0.0f, -3.0f}, Vec2{-1.25f, 0.0f}, Vec2{2.9f, -2.5f}, Vec2{0.0f, 0.5f}})
      for (int i = 0; i < 90; ++i) {
        const float a = static_cast<float>(i) * 4.0f * Deg2Rad;
        hits.push_back(physics.Raycast(from, {std::cos(a), std::sin(a)}, 20.0f, PhysicsLayers::All, triggers));
      }
    for (const Vec2 d : {Vec2{1.0f, 0.0f}, Vec2{1.0f, 0.02f}, Vec2{-1.0f, -0.05f}})
      hits.push_back(physics.Raycast({-2.0f, -3.2f}, d, 20.0f, PhysicsLayers::All, triggers));
    // Straight along the touching bricks' shared edges and corners.
    for (const float x : {-1.25f, -0.75f, -0.25f, 0.25f, 0.75f})
      hits.push_back(physics.Raycast({x, -3.0f}, {0.0f, 1.0f}, 20.0f, PhysicsLayers::All, triggers));
    return hits;
  };
  auto expectSame = [](const std::vector<std::optional<PhysicsWorld::RayHit>>& grid,
                       const std::vector<std::optional<PhysicsWorld::RayHit>>& tree) {
    ASSERT_EQ(grid.size(), tree.size());
    int hits = 0;
    for (std::size_t i = 0; i < grid.size(); ++i) {
      ASSERT_EQ(grid[i].has_value(), tree[i].has_value()) << "ray " << i;
      if (!grid[i]) continue;
      ++hits;
      EXPECT_EQ(grid[i]->Hit, tree[i]->Hit) << "ray " << i;
      EXPECT_EQ(grid[i]->Distance, tree[i]->Distance) << "ray " << i;
      EXPECT_EQ(grid[i]->Point, tree[i]->Point) << "ray " << i;
      EXPECT_EQ(grid[i]->Normal, tree[i]->Normal) << "ray " << i;
    }
    EXPECT_GT(hits, static_cast<int>(grid.size()) / 2);  // the fans meet the board
  };
  auto compare = [&] {
    for (const bool triggers : {false, true}) {
      physics.SetRayGrid(true);
      const auto grid = castFan(triggers);
      physics.SetRayGrid(false);
      const auto tree = castFan(triggers);
      expectSame(grid, tree);
    }
  };

  compare();
  // Bricks go or shrink, one moves, the ball flies on: the grid is made again.
  bricks[9]->Destroy();
  bricks[20]->SetActive(false);
  bricks[3]->SetLocalScale({0.5f, 0.5f});
  bricks[30]->SetPosition({0.1f, -1.5f});
  Steps(3);
  ASSERT_NE(ball.Position().y, -2.0f);
  compare();
  // Moved between two rays of one fan, with no step between.
  physics.SetRayGrid(true);
  EXPECT_EQ(&physics.Raycast({0.0f, -3.0f}, {0.0f, 1.0f}, 20.0f)->Hit->Object(), bricks[30]);  // moved there
  for (int i = 0; i < 3; ++i) physics.Raycast({0.0f, -3.0f}, {0.0f, 1.0f}, 20.0f);
  round.SetPosition({0.0f, -2.0f});
  const auto moved = physics.Raycast({0.0f, -3.0f}, {0.0f, 1.0f}, 20.0f);
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->Hit->Object().Name, "round");
  EXPECT_NEAR(moved->Distance, 0.7f, 1e-4f);
}

// ---- bodies follow their objects ---------------------------------------------------------

struct TransformCase {
  const char* Name;
  std::function<void(GameObject& box, GameObject& parent)> Change;
  Vec2 NowInside;
  Vec2 NowOutside;
};
void PrintTo(const TransformCase& c, std::ostream* os) { *os << c.Name; }

class PhysicsTransformTest : public PhysicsTest, public ::testing::WithParamInterface<TransformCase> {};

TEST_P(PhysicsTransformTest, ChangingTheTransformMovesTheShape) {
  const TransformCase& c = GetParam();
  GameObject& parent = engine.CreateObject("parent");
  GameObject& box = MakeBox("box", {0.0f, 0.0f}, {2.0f, 0.4f});  // x in ±1, y in ±0.2
  box.SetParent(&parent);
  c.Change(box, parent);
  auto hits = [&](Vec2 p) { return physics.OverlapPoint(p).size() == 1; };
  EXPECT_TRUE(hits(c.NowInside));
  EXPECT_FALSE(hits(c.NowOutside));
  // Bounds agree with the shape.
  const auto bounds = box.GetComponent<BoxCollider>()->Bounds();
  EXPECT_TRUE(c.NowInside.x >= bounds.Min.x && c.NowInside.x <= bounds.Max.x && c.NowInside.y >= bounds.Min.y &&
              c.NowInside.y <= bounds.Max.y);
  Steps(1);  // and the step does not put it back
  EXPECT_TRUE(hits(c.NowInside));
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsTransformTest,
                         ::testing::Values(TransformCase{"SetPosition",
                                                         [](GameObject& b, GameObject&) {
                                                           b.SetPosition({3.0f, 1.0f});
                                                         },
                                                         {3.9f, 1.0f},
                                                         {0.0f, 0.0f}},
                                           TransformCase{"SetRotation",
                                                         [](GameObject& b, GameObject&) { b.SetRotation(90.0f); },
                                                         {0.0f, 0.9f},
                                                         {0.9f, 0.0f}},
                                           TransformCase{"Scale",
                                                         [](GameObject& b, GameObject&) {
                                                           b.SetLocalScale({2.0f, 1.0f});
                                                         },
                                                         {1.9f, 0.0f},
                                                         {0.0f, 0.3f}},
                                           TransformCase{"ParentMoves",
                                                         [](GameObject&, GameObject& p) {
                                                           p.SetPosition({0.0f, -2.0f});
                                                         },
                                                         {0.0f, -2.0f},
                                                         {0.0f, 0.0f}},
                                           TransformCase{"ParentScales",
                                                         [](GameObject&, GameObject& p) { p.SetLocalScale(3.0f); },
                                                         {2.9f, 0.5f},
                                                         {3.1f, 0.0f}}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(PhysicsTest, BallScaledFromNothingJoinsTheWorldAtFullSize) {
  GameObject& ball = MakeBall("ball", {0.0f, 0.0f}, {}, 0.5f);
  auto& circle = *ball.GetComponent<CircleCollider>();
  ball.SetLocalScale(0.0f);
  EXPECT_TRUE(physics.OverlapPoint({0.0f, 0.0f}).empty());
  Steps(1);
  EXPECT_FALSE(circle.InWorld());
  ball.SetLocalScale(1.0f);
  EXPECT_EQ(physics.OverlapPoint({0.45f, 0.0f}).size(), 1u);
  EXPECT_TRUE(circle.InWorld());
  EXPECT_NEAR(circle.WorldRadius(), 0.5f, 1e-6f);
  EXPECT_NEAR(Body(ball).Mass(), Pi * 0.25f, 1e-3f);  // density 1
}

TEST_F(PhysicsTest, DynamicBodyWritesItsPoseBackAndKinematicMovePositionArrivesInOneStep) {
  GameObject& ball = MakeBall("ball", {0.0f, 2.0f}, {5.0f, 0.0f});
  GameObject& paddle = engine.CreateObject("paddle");
  auto& body = paddle.AddComponent<Rigidbody>(Rigidbody::BodyType::Kinematic);
  paddle.AddComponent<BoxCollider>(Vec2{1.0f, 0.2f});

  Steps(1);
  EXPECT_TRUE(NearlyEqual(ball.Position(), {0.1f, 2.0f}, 1e-4f));
  // A short move travels (what it hits sees its speed); a long one, like a finger jumping
  // across the screen, is too far for one step of motion and jumps.
  for (Vec2 target : {Vec2{0.5f, -0.5f}, Vec2{-2.5f, -3.0f}}) {
    body.MovePosition(target);
    Steps(1);
    EXPECT_TRUE(NearlyEqual(paddle.Position(), target, 1e-4f));
    EXPECT_TRUE(NearlyEqual(body.Velocity(), {}));
    Steps(1);
    EXPECT_TRUE(NearlyEqual(paddle.Position(), target, 1e-4f));  // and stays there
  }
}

TEST_F(PhysicsTest, KinematicPaddleMovingIntoTheBallPushesIt) {
  GameObject& ball = MakeBall("ball", {0.0f, 0.0f}, {0.0f, -3.0f});
  GameObject& paddle = engine.CreateObject("paddle");
  auto& body = paddle.AddComponent<Rigidbody>(Rigidbody::BodyType::Kinematic);
  body.SetVelocity({0.0f, 3.0f});
  auto& box = paddle.AddComponent<BoxCollider>(Vec2{2.0f, 0.2f});
  paddle.AddComponent<ContactLog>();
  paddle.SetPosition({0.0f, -1.0f});
  box.SetRestitution(1.0f);
  Steps(30);
  ASSERT_EQ(Log(ball).Contacts(), 1);
  EXPECT_NEAR(Log(ball).Entries[0].Seen.RelativeVelocity.y, -6.0f, 0.1f);
  EXPECT_NEAR(Log(ball).Entries[0].Seen.Velocity.y, 9.0f, 0.2f);  // 3 back plus twice the paddle's 3
}

// The paddle as the level steers it: a kinematic body set to a new transform every frame,
// left to rest while the ball is far away. Whether it came to rest (even asleep) before the
// ball arrives or is slid under the ball as it comes, the ball bounces off it once, straight.
TEST_F(PhysicsTest, PaddleSteeredByItsTransformMeetsTheBallItWasSlidUnder) {
  for (const float slideUntil : {0.0f, 0.9f}) {
    SCOPED_TRACE(slideUntil);
    Engine fresh;
    GameObject& ball = fresh.CreateObject("ball");
    ball.SetPosition({0.0f, 4.0f});
    auto& ballBody = ball.AddComponent<Rigidbody>(Rigidbody::BodyType::Dynamic);
    ballBody.SetBullet(true);
    ball.AddComponent<CircleCollider>(0.1f).SetRestitution(1.0f);
    ball.AddComponent<ContactLog>();
    GameObject& paddle = fresh.CreateObject("paddle");
    paddle.AddComponent<Rigidbody>(Rigidbody::BodyType::Kinematic);
    paddle.AddComponent<BoxCollider>(Vec2{1.0f, 0.2f}).SetRestitution(1.0f);
    paddle.SetPosition({-3.0f, -1.0f});
    for (int i = 0; i < 50; ++i) fresh.Frame(GameTime::FixedDeltaTime);  // long at rest: Box2D lets it sleep
    ballBody.SetVelocity({0.0f, -5.0f});
    float t = 0.0f;
    for (int i = 0; i < 60; ++i, t += GameTime::FixedDeltaTime) {
      const float x = t < slideUntil ? -3.0f + 3.0f * t / slideUntil : 0.0f;
      paddle.SetPosition({x, -1.0f});
      fresh.Frame(GameTime::FixedDeltaTime);
    }
    ASSERT_EQ(ball.GetComponent<ContactLog>()->Contacts(), 1);
    EXPECT_NEAR(ballBody.Velocity().y, 5.0f, 0.05f);
    EXPECT_NEAR(ball.Position().x, 0.0f, 1e-4f);
    EXPECT_GT(ball.Position().y, -0.8f);
  }
}

// ---- bodies follow their components --------------------------------------------------------

TEST_F(PhysicsTest, OneBodyPerObjectWhateverItsComponents) {
  EXPECT_EQ(physics.BodyCount(), 0);
  GameObject& o = MakeBox("brick", {0.0f, 0.0f}, {1.0f, 1.0f});
  EXPECT_EQ(physics.BodyCount(), 1);
  o.AddComponent<CircleCollider>(0.2f).SetOffset({2.0f, 0.0f});
  EXPECT_EQ(physics.BodyCount(), 1);
  EXPECT_EQ(physics.OverlapPoint({2.0f, 0.0f}).size(), 1u);

  auto& body = o.AddComponent<Rigidbody>(Rigidbody::BodyType::Dynamic);
  EXPECT_EQ(physics.BodyCount(), 1);
  EXPECT_EQ(o.GetComponent<BoxCollider>()->AttachedRigidbody(), &body);
  EXPECT_GT(body.Mass(), 1.0f);
  body.SetVelocity({1.0f, 0.0f});
  o.DestroyComponent(body);
  Steps(1);  // moves once more, then the body goes at the frame's end
  EXPECT_EQ(physics.BodyCount(), 1);
  const Vec2 left = o.Position();
  EXPECT_NEAR(left.x, 0.02f, 1e-5f);
  Steps(5);
  EXPECT_TRUE(NearlyEqual(o.Position(), left));  // a static body again
  EXPECT_EQ(physics.OverlapPoint({2.02f, 0.0f}).size(), 1u);

  o.Destroy();
  Steps(1);
  EXPECT_EQ(physics.BodyCount(), 0);
}

struct RemovalCase {
  const char* Name;
  std::function<void(GameObject&)> Remove;
  std::function<void(GameObject&)> Restore;
};
void PrintTo(const RemovalCase& c, std::ostream* os) { *os << c.Name; }

class PhysicsRemovalTest : public PhysicsTest, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(PhysicsRemovalTest, RemovedBrickIsNotHitNorFoundUntilRestored) {
  const RemovalCase& c = GetParam();
  GameObject& brick = MakeBox("brick", {0.0f, 1.0f}, {2.0f, 0.2f});
  brick.AddComponent<Rigidbody>(Rigidbody::BodyType::Static);
  GameObject& ball = MakeBall("ball", {0.0f, 0.0f}, {0.0f, 6.0f});

  c.Remove(brick);
  EXPECT_TRUE(physics.OverlapPoint({0.0f, 1.0f}).empty());
  Steps(30);
  EXPECT_EQ(Log(ball).Entries.size(), 0u);
  EXPECT_GT(ball.Position().y, 1.0f);

  c.Restore(brick);
  EXPECT_EQ(physics.OverlapPoint({0.0f, 1.0f}).size(), 1u);
  ball.SetPosition({0.0f, 0.0f});
  Steps(30);
  EXPECT_EQ(Log(ball).Contacts(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, PhysicsRemovalTest,
    ::testing::Values(
        RemovalCase{"Deactivated", [](GameObject& o) { o.SetActive(false); }, [](GameObject& o) { o.SetActive(true); }},
        RemovalCase{"ColliderDisabled", [](GameObject& o) { o.GetComponent<BoxCollider>()->SetEnabled(false); },
                    [](GameObject& o) { o.GetComponent<BoxCollider>()->SetEnabled(true); }},
        RemovalCase{"RigidbodyDisabled", [](GameObject& o) { o.GetComponent<Rigidbody>()->SetEnabled(false); },
                    [](GameObject& o) { o.GetComponent<Rigidbody>()->SetEnabled(true); }}),
    [](const auto& info) { return std::string(info.param.Name); });

// A brick off the board with no rigidbody (as the level's bricks go) gives its body back to
// the world while it is away, so the steps do not walk over it, and has one again, where its
// object then is, when it returns. A body keeps going while any of its shapes is wanted.
TEST_F(PhysicsTest, AShapeLessBodyLeavesTheWorldUntilAShapeReturns) {
  GameObject& brick = MakeBox("brick", {0.0f, 1.0f}, {2.0f, 0.2f});
  GameObject& ball = MakeBall("ball", {0.0f, 0.0f}, {0.0f, 6.0f});
  EXPECT_EQ(physics.BodyCount(), 2);
  brick.SetActive(false);
  EXPECT_EQ(physics.BodyCount(), 1);
  brick.SetPosition({0.0f, 2.0f});
  Steps(10);  // the ball passes where the brick was
  EXPECT_EQ(Log(ball).Entries.size(), 0u);
  brick.SetActive(true);
  EXPECT_EQ(physics.BodyCount(), 2);
  EXPECT_TRUE(physics.OverlapPoint({0.0f, 1.0f}).empty());
  EXPECT_EQ(physics.OverlapPoint({0.0f, 2.0f}).size(), 1u);
  Steps(30);
  EXPECT_EQ(Log(ball).Contacts(), 1);
  EXPECT_LT(ball.Position().y, 1.9f);

  auto& box = *brick.GetComponent<BoxCollider>();
  auto& dot = brick.AddComponent<CircleCollider>(0.2f);
  dot.SetOffset({3.0f, 0.0f});
  dot.SetEnabled(false);
  EXPECT_EQ(physics.BodyCount(), 2);  // the box still holds it
  EXPECT_EQ(physics.OverlapPoint({0.0f, 2.0f}).size(), 1u);
  box.SetEnabled(false);
  EXPECT_EQ(physics.BodyCount(), 1);
  dot.SetEnabled(true);
  EXPECT_EQ(physics.BodyCount(), 2);
  EXPECT_EQ(physics.OverlapPoint({3.0f, 2.0f}).size(), 1u);
  EXPECT_TRUE(physics.OverlapPoint({0.0f, 2.0f}).empty());
}

// A step syncs only the bodies whose objects changed since the last one: a shape moved back
// and forth between steps ends where it was put last, and one moved and then taken away in the
// same frame neither collides nor lingers.
TEST_F(PhysicsTest, ShapesMovedOrRemovedBetweenStepsAreSyncedOnlyAsTheyEndUp) {
  GameObject& gone = MakeBox("gone", {3.0f, 1.0f}, {2.0f, 0.2f});
  GameObject& wall = MakeBox("wall", {3.0f, 2.0f}, {2.0f, 0.2f});
  GameObject& ball = MakeBall("ball", {0.0f, 0.0f}, {0.0f, 6.0f});
  Steps(1);
  wall.SetPosition({0.0f, 2.0f});  // over the ball's way up, aside, then over again
  wall.SetPosition({3.0f, 2.0f});
  wall.SetPosition({0.0f, 2.0f});
  bool moved = false;
  Log(ball).Hook = [&](const Contact&) {  // at the bounce: over the way down, then taken away
    if (moved) return;
    moved = true;
    gone.SetPosition({0.0f, 1.0f});
    gone.DestroyComponent(*gone.GetComponent<BoxCollider>());
  };
  Steps(40);
  EXPECT_TRUE(moved);
  EXPECT_EQ(Log(wall).Contacts(), 1);
  EXPECT_EQ(Log(gone).Contacts(), 0);
  EXPECT_LT(ball.Position().y, 0.5f);
  EXPECT_TRUE(physics.OverlapPoint({0.0f, 1.0f}).empty());
}

TEST_F(PhysicsTest, AForcePushesForOneStepOnly) {
  GameObject& ball = MakeBall("ball", {0.0f, 0.0f}, {0.0f, 0.0f});
  Steps(1);
  const float mass = Body(ball).Mass();
  ASSERT_GT(mass, 0.0f);
  Body(ball).AddForce({mass * 10.0f, 0.0f});  // 10 units/s² for one step of 1/50 s
  Steps(1);
  EXPECT_NEAR(Body(ball).Velocity().x, 10.0f * GameTime::FixedDeltaTime, 1e-4f);
  Steps(3);
  EXPECT_NEAR(Body(ball).Velocity().x, 10.0f * GameTime::FixedDeltaTime, 1e-4f);
}

TEST_F(PhysicsTest, DeactivatedBallKeepsItsVelocityForWhenItComesBack) {
  GameObject& ball = MakeBall("ball", {0.0f, 0.0f}, {0.0f, 5.0f});
  ball.SetActive(false);
  Steps(10);
  EXPECT_TRUE(NearlyEqual(ball.Position(), {0.0f, 0.0f}));
  ball.SetActive(true);
  Steps(10);
  EXPECT_NEAR(ball.Position().y, 1.0f, 1e-3f);
}

// ---- handlers changing the world -----------------------------------------------------------

TEST_F(PhysicsTest, DestroyingTheOtherObjectInAHandlerSkipsItsDelivery) {
  GameObject& box = MakeBox("box", {0.0f, 1.0f}, {2.0f, 0.2f});
  GameObject& ball = MakeBall("ball", {0.0f, 0.0f}, {0.0f, 6.0f});
  // Whichever side hears first destroys the other one.
  int heard = 0;
  auto destroyOther = [&heard](const Contact& c) {
    ++heard;
    c.Other->Destroy();
  };
  Log(box).Hook = destroyOther;
  Log(ball).Hook = destroyOther;
  Steps(30);
  EXPECT_EQ(heard, 1);
  // The frame end freed the other object and its body.
  EXPECT_EQ(physics.BodyCount(), 1);
  EXPECT_EQ(engine.Objects().size(), 1u);
}

TEST_F(PhysicsTest, HandlersMayDestroyAndCreateBodiesAndTheNextStepsOfTheFrameSeeIt) {
  // A ball rattling between two bricks: each brick breaks on its first hit and drops a
  // new brick further away, all inside one long frame of many steps.
  GameObject& ball = MakeBall("ball", {0.0f, 0.0f}, {0.0f, 6.0f});
  int bricksMade = 0;
  std::function<void(Vec2)> makeBrick = [&](Vec2 at) {
    GameObject& brick = MakeBox("brick", at, {2.0f, 0.2f});
    ++bricksMade;
    Log(brick).Hook = [&, at, self = &brick](const Contact&) {
      self->Destroy();
      if (bricksMade < 4) makeBrick({at.x, -at.y * 1.5f});
    };
  };
  makeBrick({0.0f, 1.0f});
  for (int i = 0; i < 20; ++i) engine.Frame(0.16f);  // 8 steps a frame
  EXPECT_EQ(bricksMade, 4);
  EXPECT_EQ(Log(ball).Contacts(), 4);
  EXPECT_EQ(physics.BodyCount(), 1);  // only the ball is left
  EXPECT_EQ(engine.Objects().size(), 1u);
}

TEST_F(PhysicsTest, DestroyedBrickStopsCollidingInTheSameFrame) {
  GameObject& brick = MakeBox("brick", {0.0f, 1.0f}, {2.0f, 0.2f});
  GameObject& ball = MakeBall("ball", {0.0f, 0.5f}, {0.0f, 6.0f});
  brick.Destroy();  // freed at the frame's end, but already out of the world
  engine.Frame(0.16f);
  EXPECT_EQ(Log(ball).Entries.size(), 0u);
  EXPECT_GT(ball.Position().y, 1.0f);
}

}  // namespace
