// The object hierarchy's transforms: world from local, and re-parenting that keeps the pose
// (the ball riding on the paddle, then leaving it).

#include <gtest/gtest.h>

#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"

using namespace bw;

namespace {

TEST(Transform, WorldPoseComposesThroughParents) {
  Engine engine;
  GameObject& board = engine.CreateObject("board");
  board.SetLocalPosition({1.0f, 2.0f});
  board.SetLocalRotation(90.0f);
  board.SetLocalScale({2.0f, 2.0f});
  GameObject& brick = engine.CreateObject("brick", &board);
  brick.SetLocalPosition({1.0f, 0.0f});
  brick.SetLocalRotation(10.0f);
  brick.SetLocalScale({0.5f, 1.0f});

  EXPECT_TRUE(NearlyEqual(brick.Position(), {1.0f, 4.0f}));  // (1,0) scaled 2, turned 90°, moved
  EXPECT_NEAR(brick.Rotation(), 100.0f, 1e-4f);
  EXPECT_TRUE(NearlyEqual(brick.LossyScale(), {1.0f, 2.0f}));
  EXPECT_TRUE(NearlyEqual(board.InverseTransformPoint(brick.Position()), brick.LocalPosition()));

  brick.SetPosition({-3.0f, 2.0f});
  EXPECT_TRUE(NearlyEqual(brick.Position(), {-3.0f, 2.0f}));
  EXPECT_TRUE(NearlyEqual(brick.LocalPosition(), {0.0f, 2.0f}));
}

TEST(Transform, ReparentingKeepsTheWorldPose) {
  Engine engine;
  GameObject& paddle = engine.CreateObject("paddle");
  paddle.SetLocalPosition({0.5f, -4.0f});
  paddle.SetLocalScale({1.5f, 1.0f});
  GameObject& anchor = engine.CreateObject("BallPosition", &paddle);
  anchor.SetLocalPosition({0.0f, 0.3f});
  GameObject& ball = engine.CreateObject("ball");
  ball.SetPosition({0.5f, -3.5f});
  ball.SetLocalScale({0.3f, 0.3f});

  ball.SetParent(&anchor);  // onto the paddle
  EXPECT_TRUE(NearlyEqual(ball.Position(), {0.5f, -3.5f}));
  EXPECT_TRUE(NearlyEqual(ball.LossyScale(), {0.3f, 0.3f}));
  paddle.SetLocalPosition({1.5f, -4.0f});  // the paddle moves, the ball rides along
  EXPECT_TRUE(NearlyEqual(ball.Position(), {1.5f, -3.5f}));

  const auto version = ball.TransformVersion();
  ball.SetParent(nullptr);  // launched
  EXPECT_NE(ball.TransformVersion(), version);
  EXPECT_TRUE(NearlyEqual(ball.Position(), {1.5f, -3.5f}));
  EXPECT_TRUE(NearlyEqual(ball.LocalScale(), {0.3f, 0.3f}));
  paddle.SetLocalPosition({-1.0f, -4.0f});
  EXPECT_TRUE(NearlyEqual(ball.Position(), {1.5f, -3.5f}));
  EXPECT_TRUE(anchor.Children().empty());
}

TEST(Transform, ParentMovesBumpChildVersionAndCyclesAreRefused) {
  Engine engine;
  GameObject& a = engine.CreateObject("a");
  GameObject& b = engine.CreateObject("b", &a);
  const auto v = b.TransformVersion();
  a.SetLocalPosition({1.0f, 1.0f});
  EXPECT_NE(b.TransformVersion(), v);
  Log::ScopedCapture cap;
  a.SetParent(&b);
  EXPECT_EQ(a.Parent(), nullptr);
  EXPECT_TRUE(cap.Contains("descendant"));
}

// An object keeps its world matrix until it or an object above it moves: after every kind of
// change anywhere in the chain, each pose is the very one a chain built afresh gives.
TEST(Transform, KeptWorldPosesFollowEveryChangeAboveThem) {
  struct Chain {
    Engine engine;
    GameObject* Objects[3];
    Chain() {
      Objects[0] = &engine.CreateObject("root");
      Objects[1] = &engine.CreateObject("mid", Objects[0]);
      Objects[2] = &engine.CreateObject("leaf", Objects[1]);
    }
  };
  Chain kept;
  auto poses = [](Chain& c) {
    std::vector<float> out;
    for (GameObject* o : c.Objects) {
      const Vec2 p = o->Position(), inv = o->InverseTransformPoint({0.25f, -1.5f});
      out.insert(out.end(), {p.x, p.y, inv.x, inv.y});
    }
    return out;
  };
  using Change = void (*)(GameObject * objects[3]);
  const Change changes[] = {
      [](GameObject* o[3]) {
        o[2]->SetLocalPosition({0.5f, 0.25f});
      },
      [](GameObject* o[3]) {
        o[0]->SetLocalPosition({1.0f, 2.0f});
      },
      [](GameObject* o[3]) { o[1]->SetLocalRotation(33.0f); },
      [](GameObject* o[3]) {
        o[0]->SetLocalScale({2.0f, 0.5f});
      },
      [](GameObject* o[3]) {
        o[2]->SetPosition({-3.0f, 1.0f});
      },
      [](GameObject* o[3]) { o[1]->SetRotation(-20.0f); },
      [](GameObject* o[3]) { o[2]->SetParent(o[0]); },
      [](GameObject* o[3]) { o[2]->SetParent(o[1], false); },
      [](GameObject* o[3]) { o[1]->SetParent(nullptr); },
      [](GameObject* o[3]) { o[0]->SetLocalRotation(90.0f); },  // no longer above the others
  };
  for (std::size_t i = 0; i < std::size(changes); ++i) {
    SCOPED_TRACE(i);
    changes[i](kept.Objects);
    Chain again;  // the same changes so far, its poses never asked for before
    for (std::size_t j = 0; j <= i; ++j) changes[j](again.Objects);
    EXPECT_EQ(poses(kept), poses(again));  // to the bit
  }
}

}  // namespace
