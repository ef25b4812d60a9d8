// One engine frame over many objects: the cost of the frame loop itself.

#include <benchmark/benchmark.h>

#include "engine/Engine.h"

namespace {

class Spinner final : public bw::Component {
 protected:
  void OnUpdate(float dt) override { Object().SetLocalRotation(Object().LocalRotation() + 90.0f * dt); }
};
class Counter final : public bw::Component {
 public:
  int Frames = 0;

 protected:
  void OnUpdate(float) override { ++Frames; }
};
class Idle final : public bw::Component {};

// 1,000 objects with 3 components each, one frame of 1/60 s (some frames run a physics step).
void BM_EngineFrame1000Objects(benchmark::State& state) {
  bw::Engine engine;
  for (int i = 0; i < 1000; ++i) {
    bw::GameObject& o = engine.CreateObject("object");
    o.SetLocalPosition({static_cast<float>(i % 40) * 0.1f, static_cast<float>(i / 40) * 0.1f});
    o.AddComponent<Spinner>();
    o.AddComponent<Counter>();
    o.AddComponent<Idle>();
  }
  engine.Frame(1.0f / 60.0f);
  for (auto _ : state) engine.Frame(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations() * 3000);
}
BENCHMARK(BM_EngineFrame1000Objects)->Unit(benchmark::kMicrosecond);

}  // namespace
