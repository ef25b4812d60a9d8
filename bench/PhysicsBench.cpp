// One fixed physics step of a full board: 140 static bricks (14 x 10) inside walls, with
// three bullet balls bouncing at constant speed. Budget: 15 µs a step.

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include "engine/BoxCollider.h"
#include "engine/CircleCollider.h"
#include "engine/Contact.h"
#include "engine/Engine.h"
#include "engine/PhysicsWorld.h"
#include "engine/Rigidbody.h"

namespace {

using namespace bw;

constexpr float BallSpeed = 6.0f;  // units/s

class HitCounter final : public Component {
 public:
  int Hits = 0;

 protected:
  void OnContact(const Contact&) override { ++Hits; }
};

// The board as a level would lay it out; balls are kept at speed like the game's ball does.
class Board {
 public:
  Board() {
    const float wallX = 2.95f;
    MakeStatic({-wallX, 0.0f}, {0.2f, 12.0f});
    MakeStatic({wallX, 0.0f}, {0.2f, 12.0f});
    MakeStatic({0.0f, 5.6f}, {6.1f, 0.2f});
    MakeStatic({0.0f, -5.6f}, {6.1f, 0.2f});
    for (int row = 0; row < 10; ++row)
      for (int col = 0; col < 14; ++col)
        MakeStatic({-2.6f + 0.4f * static_cast<float>(col), 1.0f + 0.2f * static_cast<float>(row)}, {0.38f, 0.18f});

    const std::array<float, 3> angles = {63.0f, 101.0f, 127.0f};
    for (float angle : angles) {
      GameObject& ball = engine.CreateObject("ball");
      ball.SetPosition({0.0f, -3.0f});
      auto& body = ball.AddComponent<Rigidbody>(Rigidbody::BodyType::Dynamic);
      body.SetBullet(true);
      body.SetFixedRotation(true);
      body.SetVelocity(Vec2::Rotate({BallSpeed, 0.0f}, angle));
      auto& circle = ball.AddComponent<CircleCollider>(0.1f);
      circle.SetRestitution(1.0f);
      circle.SetRestitutionThreshold(0.1f);
      _counters.push_back(&ball.AddComponent<HitCounter>());
      _balls.push_back(&body);
    }
    for (int i = 0; i < 50; ++i) Step();  // past the first touches
  }

  void Step() {
    engine.Physics().Step(GameTime::FixedDeltaTime);
    Refire();
  }

  int Escaped() const {  // balls that left the walls (would make the figure meaningless)
    int n = 0;
    for (const Rigidbody* b : _balls) {
      const Vec2 p = b->Object().Position();
      n += std::fabs(p.x) > 2.9f || std::fabs(p.y) > 5.5f;
    }
    return n;
  }

  int Hits() const {
    int n = 0;
    for (const HitCounter* c : _counters) n += c->Hits;
    return n;
  }

  // Keeps the speed constant and the path off the pure horizontal.
  void Refire() {
    for (Rigidbody* body : _balls) {
      Vec2 v = body->Velocity();
      if (std::fabs(v.y) < 0.2f * BallSpeed) v.y = v.y < 0.0f ? -0.3f * BallSpeed : 0.3f * BallSpeed;
      if (std::fabs(v.Length() - BallSpeed) > 0.01f * BallSpeed) body->SetVelocity(v.Normalized() * BallSpeed);
    }
  }

  Engine engine;

 private:
  void MakeStatic(Vec2 position, Vec2 size) {
    GameObject& o = engine.CreateObject("brick");
    o.SetPosition(position);
    o.AddComponent<BoxCollider>(size);
  }
  std::vector<Rigidbody*> _balls;
  std::vector<HitCounter*> _counters;
};

void BM_PhysicsStepBoard(benchmark::State& state) {
  Board board;
  const int hitsBefore = board.Hits();
  for (auto _ : state) board.Step();
  state.counters["bodies"] = board.engine.Physics().BodyCount();
  state.counters["escaped"] = board.Escaped();
  state.counters["hits/step"] =
      benchmark::Counter(static_cast<double>(board.Hits() - hitsBefore) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PhysicsStepBoard);

// The same through a whole engine frame of one step (fixed updates, start, update, flush).
void BM_EngineFrameBoard(benchmark::State& state) {
  Board board;
  for (auto _ : state) {
    board.engine.Frame(GameTime::FixedDeltaTime);
    board.Refire();
  }
  state.counters["bodies"] = board.engine.Physics().BodyCount();
}
BENCHMARK(BM_EngineFrameBoard);

}  // namespace
