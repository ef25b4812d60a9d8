// Observable values, streams, the signal bus, the service container and the random source.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Container.h"
#include "engine/Engine.h"
#include "engine/Observable.h"
#include "engine/Random.h"
#include "engine/SignalBus.h"
#include "engine/Singleton.h"

using namespace bw;

namespace {

// Subscribe delivers the current value straight away, hence the leading 5. Assigning an equal
// value is silent, and only the forced notification repeats the 10.
TEST(Observable, DeliversCurrentValueThenEveryChange) {
  Observable<int> score(5);
  std::vector<int> seen;
  Subscription sub = score.Subscribe([&](const int& v) { seen.push_back(v); });
  score = 5;  // same value: not a change
  score = 10;
  score.SetValueAndForceNotify(10);
  EXPECT_EQ(seen, (std::vector<int>{5, 10, 10}));
  sub.Dispose();
  // The value still changes after Dispose, but the list keeps its three entries.
  score = 20;
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(score.Value(), 20);
}

// While 1 is delivered, the first callback removes second before its turn and adds late, which
// must wait for the next change. Delivering 2 then reaches first and late.
TEST(Observable, SubscribersMayUnsubscribeAndSubscribeDuringDelivery) {
  Observable<int> state(0);
  std::vector<std::string> seen;
  // Both handles are declared ahead of the first subscription because its callback captures them
  // by reference.
  Subscription second;
  Subscription late;
  Subscription first = state.SubscribeChanges([&](const int& v) {
    seen.push_back("first " + std::to_string(v));
    second.Dispose();  // removes a later subscriber mid-delivery
    // The check keeps a later delivery from replacing the subscription that is already active.
    if (!late.Active())
      late = state.SubscribeChanges([&](const int& x) { seen.push_back("late " + std::to_string(x)); });
  });
  second = state.SubscribeChanges([&](const int& v) { seen.push_back("second " + std::to_string(v)); });
  state = 1;
  state = 2;
  EXPECT_EQ(seen, (std::vector<std::string>{"first 1", "first 2", "late 2"}));
}

TEST(Observable, SubscriptionMayOutliveTheObservable) {
  Subscription sub;
  {
    Observable<bool> flag(false);
    sub = flag.Subscribe([](const bool&) {});
  }
  sub.Dispose();  // must not touch the dead observable
  SUCCEED();
}

struct LevelDone {
  int Level;
};
// Its type is never passed to DeclareSignal, so firing it takes the path that logs a message.
struct NeverDeclared {};

TEST(SignalBus, DeliversSynchronouslyInSubscriptionOrder) {
  SignalBus bus;
  bus.DeclareSignal<LevelDone>();
  std::vector<std::string> seen;
  auto a = bus.Subscribe<LevelDone>([&](const LevelDone& s) { seen.push_back("tasks " + std::to_string(s.Level)); });
  auto b =
      bus.Subscribe<LevelDone>([&](const LevelDone& s) { seen.push_back("analytics " + std::to_string(s.Level)); });
  bus.Fire(LevelDone{3});
  // This marker lands behind both handlers' entries only if Fire has run them before returning.
  seen.push_back("after fire");
  b.Dispose();
  bus.Fire(LevelDone{4});
  EXPECT_EQ(seen, (std::vector<std::string>{"tasks 3", "analytics 3", "after fire", "tasks 4"}));

  Log::ScopedCapture cap;
  bus.Fire(NeverDeclared{});
  EXPECT_TRUE(cap.Contains("not declared"));
}

// A tiny set of services in the shape the game uses.
class IWallet {
 public:
  virtual ~IWallet() = default;
  virtual int Gold() const = 0;
};
struct Store {
  std::map<std::string, int> Values{{"Gold", 70}};
};
class Wallet final : public IWallet {
 public:
  using Dependencies = Deps<Store>;
  explicit Wallet(Store& store) : _store(store) { ++Created; }
  // The subscript operator inserts 0 for a missing key, so it needs a non-const map. The const
  // method can still use it because the reference member leads to a non-const Store.
  int Gold() const override { return _store.Values["Gold"]; }
  // Shared by the whole test program, so a test that checks the count has to reset it first.
  static inline int Created = 0;

 private:
  Store& _store;
};
// Dependencies lists the types in the order of the constructor's parameters. The wallet is
// requested through its interface, so the binding picks the class.
class Shop final {
 public:
  using Dependencies = Deps<IWallet, SignalBus>;
  Shop(IWallet& wallet, SignalBus& bus) : Wallet(wallet), Bus(bus) {}
  IWallet& Wallet;
  SignalBus& Bus;
};

TEST(Container, InjectsThroughConstructorsAndChildScopesFallBack) {
  Wallet::Created = 0;
  auto project = std::make_unique<Container>();
  Store store;
  project->BindInstance(store);
  project->BindSingle<SignalBus>();
  project->BindSingle<IWallet, Wallet>();
  EXPECT_EQ(Wallet::Created, 0);  // lazy
  {
    // The scene has only Shop bound. The wallet and the bus are found through the parent, which
    // the address comparison below confirms for the bus.
    Container scene(project.get());
    scene.BindSingle<Shop>();
    Shop& shop = scene.Resolve<Shop>();
    EXPECT_EQ(shop.Wallet.Gold(), 70);
    EXPECT_EQ(&shop.Bus, &project->Resolve<SignalBus>());
    EXPECT_EQ(&scene.Resolve<Shop>(), &shop);  // one instance
  }
  // Lookup goes from child to parent only, so the project never sees what a scene has bound.
  EXPECT_FALSE(project->HasBinding<Shop>());  // gone with the scene
  EXPECT_EQ(Wallet::Created, 1);
  EXPECT_EQ(project->TryResolve<Shop>(), nullptr);
  auto fresh = project->Instantiate<Shop>();  // not bound, injected all the same
  EXPECT_EQ(fresh->Wallet.Gold(), 70);
}

// The constructor mixes injected and ordinary arguments: the wallet comes from the container,
// followed by the 5 given by the caller, so the sum is 70 + 5 = 75.
class Purse final : public Component {
 public:
  using Dependencies = Deps<IWallet>;
  Purse(IWallet& wallet, int bonus) : Wallet(wallet), Bonus(bonus) {}
  IWallet& Wallet;
  int Bonus;
};

TEST(Container, ComponentsGetTheirDependenciesFromTheSceneContainer) {
  Engine engine;
  Store store;
  engine.ProjectContainer().BindInstance(store);
  engine.ProjectContainer().BindSingle<IWallet, Wallet>();
  // The bindings sit in the project container, so the scene's services have to fall back to it to
  // build the component.
  Purse& purse = engine.CreateObject("purse").AddInjectedComponent<Purse>(engine.CurrentScene().Services(), 5);
  EXPECT_EQ(purse.Wallet.Gold() + purse.Bonus, 75);
}

TEST(Random, SeededRangesAreRepeatableAndKeepTheirBounds) {
  Random a(42), b(42);
  bool sawLow = false, sawTop = false;
  // Both generators must make the same calls in the same order to stay in step. With four possible
  // integers, 3 to 6, this many draws makes missing either end practically impossible.
  for (int i = 0; i < 20000; ++i) {
    const int v = a.Range(3, 7);
    EXPECT_EQ(v, b.Range(3, 7));
    ASSERT_GE(v, 3);
    ASSERT_LT(v, 7);  // upper bound excluded
    const float f = a.Range(-1.0f, 1.0f);
    EXPECT_EQ(f, b.Range(-1.0f, 1.0f));
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
    sawLow |= v == 3;
    sawTop |= v == 6;
  }
  EXPECT_TRUE(sawLow && sawTop);
  // An empty integer range returns its lower bound.
  EXPECT_EQ(a.Range(5, 5), 5);
  Random c(43);
  // A fresh generator is used because a has already advanced, so only the seeds differ here.
  EXPECT_NE(Random(42).NextU32(), c.NextU32());
}

class Manager final : public Component, public Singleton<Manager> {
 public:
  bool Claimed = false;

 protected:
  void OnCreated() override {
    Claimed = TryClaimInstance(*this);
    // Destruction is deferred: the test still reads Claimed through its reference after this call,
    // and the object is gone after the next frame.
    if (!Claimed) Object().Destroy();
  }
};

TEST(Singleton, FirstLiveInstanceWinsAndResetsWithItsObject) {
  Engine engine;
  Manager& first = engine.CreateObject("m1").AddComponent<Manager>();
  Manager& second = engine.CreateObject("m2").AddComponent<Manager>();
  EXPECT_EQ(Manager::Instance(), &first);
  EXPECT_FALSE(second.Claimed);
  engine.Frame(0.0f);
  EXPECT_EQ(engine.Find("m2"), nullptr);  // the copy removed itself
  first.Object().Destroy();
  // A frame of zero length carries out the pending destruction without advancing time. The
  // instance is cleared with its object, so a third Manager can claim the place.
  engine.Frame(0.0f);
  EXPECT_EQ(Manager::Instance(), nullptr);
  Manager& third = engine.CreateObject("m3").AddComponent<Manager>();
  EXPECT_EQ(Manager::Instance(), &third);
}

}  // namespace
