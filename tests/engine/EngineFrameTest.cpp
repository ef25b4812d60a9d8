// The engine's frame: the order of component handlers, first-frame timing, deferred destroy,
// activation, application pause and scene loads.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Contact.h"
#include "engine/Engine.h"
#include "engine/Log.h"

using namespace bw;

namespace {

// Records every handler call as "<name>.<handler>".
class Recorder final : public Component {
 public:
  Recorder(std::vector<std::string>& log, std::string name) : _log(log), _name(std::move(name)) {}
  std::function<void()> OnUpdateHook;
  std::function<void()> OnStartHook;
  std::function<void()> OnFixedHook;

 protected:
  void OnCreated() override { Add("created"); }
  void OnEnable() override { Add("enable"); }
  void OnDisable() override { Add("disable"); }
  void OnStart() override {
    Add("start");
    if (OnStartHook) OnStartHook();
  }
  void OnUpdate(float) override {
    Add("update");
    if (OnUpdateHook) OnUpdateHook();
  }
  void OnFixedUpdate(float) override {
    Add("fixed");
    if (OnFixedHook) OnFixedHook();
  }
  void OnApplicationPause(bool paused) override { Add(paused ? "pause" : "resume"); }
  void OnDestroyed() override { Add("destroyed"); }

 private:
  void Add(const char* what) { _log.push_back(_name + "." + what); }
  std::vector<std::string>& _log;
  std::string _name;
};

struct FrameCase {
  const char* Name;
  float Dt;    // frame duration
  int Frames;  // frames to run after creation
  std::vector<std::string> Expected;
};

class FrameOrderTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameOrderTest, HandlersRunInFrameOrder) {
  const FrameCase& c = GetParam();
  std::vector<std::string> log;  // outlives the engine, whose end still calls handlers
  Engine engine;
  engine.CreateObject("a").AddComponent<Recorder>(log, "a");
  for (int i = 0; i < c.Frames; ++i) {
    log.push_back("frame");
    engine.Frame(c.Dt);
  }
  EXPECT_EQ(log, c.Expected);
}

// Physics steps come before first-frame handlers; a component gets fixed steps only after its
// OnStart; a long frame runs several fixed steps; a short one may run none.
INSTANTIATE_TEST_SUITE_P(Engine, FrameOrderTest,
                         ::testing::Values(FrameCase{"OneStepFrames",
                                                     0.02f,
                                                     2,
                                                     {"a.created", "a.enable", "frame", "a.start", "a.update", "frame",
                                                      "a.fixed", "a.update"}},
                                           FrameCase{"LongFrame",
                                                     0.05f,
                                                     2,
                                                     {"a.created", "a.enable", "frame", "a.start", "a.update", "frame",
                                                      "a.fixed", "a.fixed", "a.fixed", "a.update"}},
                                           FrameCase{"ShortFrames",
                                                     0.01f,
                                                     4,
                                                     {"a.created", "a.enable", "frame", "a.start", "a.update", "frame",
                                                      "a.fixed", "a.update", "frame", "a.update", "frame", "a.fixed",
                                                      "a.update"}}),
                         [](const auto& info) { return std::string(info.param.Name); });

// What is callable is kept from frame to frame: a handler that shows, hides, enables or disables
// components later in the list must be seen by the rest of the same frame, and the frames after.
TEST(EngineFrame, HandlersSeeWhatEarlierHandlersChangedInTheSameFrame) {
  std::vector<std::string> log;  // outlives the engine, whose end still calls handlers
  Engine engine;
  std::vector<Recorder*> r;
  for (const char* name : {"a", "b", "c", "d", "e"})
    r.push_back(&engine.CreateObject(name).AddComponent<Recorder>(log, name));
  engine.Frame(0.0f);  // all started
  r[2]->Object().SetActive(false);
  auto frame = [&] {
    log.clear();
    engine.Frame(0.02f);
    std::string out;
    for (const std::string& line : log)
      if (!line.ends_with(".fixed")) out += line + " ";
    return out;
  };
  EXPECT_EQ(frame(), "a.update b.update d.update e.update ");
  EXPECT_EQ(frame(), "a.update b.update d.update e.update ");
  r[1]->OnUpdateHook = [&] {
    r[2]->Object().SetActive(true);  // shown: its turn comes this frame
    r[3]->SetEnabled(false);         // disabled: skipped from now on
  };
  EXPECT_EQ(frame(), "a.update b.update c.enable d.disable c.update e.update ");
  r[1]->OnUpdateHook = nullptr;
  EXPECT_EQ(frame(), "a.update b.update c.update e.update ");
  r[0]->OnUpdateHook = [&] { r[4]->Object().SetActive(false); };
  EXPECT_EQ(frame(), "a.update e.disable b.update c.update ");
  r[0]->OnUpdateHook = nullptr;
  r[3]->SetEnabled(true);
  EXPECT_EQ(frame(), "a.update b.update c.update d.update ");
  // The same for fixed steps: a handler hides one further on before its step.
  r[0]->OnFixedHook = [&] { r[1]->Object().SetActive(false); };
  log.clear();
  engine.Frame(0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"a.fixed", "b.disable", "c.fixed", "d.fixed", "a.update", "c.update",
                                           "d.update"}));
}

TEST(EngineFrame, ComponentCreatedDuringUpdateStartsNextFrame) {
  std::vector<std::string> log;  // outlives the engine, whose end still calls handlers
  Engine engine;
  auto& a = engine.CreateObject("a").AddComponent<Recorder>(log, "a");
  bool made = false;
  a.OnUpdateHook = [&] {
    if (made) return;
    made = true;
    engine.CreateObject("b").AddComponent<Recorder>(log, "b");
  };
  engine.Frame(0.0f);
  log.push_back("frame");
  engine.Frame(0.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"a.created", "a.enable", "a.start", "a.update", "b.created", "b.enable",
                                           "frame", "b.start", "a.update", "b.update"}));
}

TEST(EngineFrame, DestroyIsDeferredToTheEndOfTheFrame) {
  std::vector<std::string> log;  // outlives the engine, whose end still calls handlers
  Engine engine;
  auto& a = engine.CreateObject("a").AddComponent<Recorder>(log, "a");
  GameObject& b = engine.CreateObject("b");
  b.AddComponent<Recorder>(log, "b");
  GameObject& child = engine.CreateObject("child", &b);
  child.AddComponent<Recorder>(log, "c");
  Ref<GameObject> bRef = &b;
  Ref<GameObject> childRef = &child;
  engine.Frame(0.0f);
  log.clear();

  a.OnUpdateHook = [&] {
    if (!bRef) return;
    bRef->Destroy();
    // Still there for the rest of this frame.
    EXPECT_TRUE(bRef);
    EXPECT_TRUE(bRef->IsDestroyed());
    EXPECT_EQ(engine.Find("b"), nullptr);
  };
  engine.Frame(0.0f);
  EXPECT_FALSE(bRef);
  EXPECT_FALSE(childRef);
  // b updated after a in the same frame, then both it and its child went at the frame's end.
  EXPECT_EQ(log, (std::vector<std::string>{"a.update", "b.update", "c.update", "b.disable", "b.destroyed", "c.disable",
                                           "c.destroyed"}));
  EXPECT_EQ(engine.Objects().size(), 1u);
}

TEST(EngineFrame, InactiveObjectsSkipHandlersAndStartWhenActivated) {
  std::vector<std::string> log;  // outlives the engine, whose end still calls handlers
  Engine engine;
  GameObject& parent = engine.CreateObject("p");
  parent.SetActive(false);
  GameObject& child = engine.CreateObject("c", &parent);
  child.AddComponent<Recorder>(log, "c");
  EXPECT_FALSE(child.ActiveInHierarchy());
  engine.Frame(0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"c.created"}));
  parent.SetActive(true);
  engine.Frame(0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"c.created", "c.enable", "c.start", "c.update"}));
}

// Components left waiting for their first frame while inactive are not looked at again until
// something becomes active or inactive: each way of becoming active must still start them, on
// that frame, in the order they were created, and only them.
TEST(EngineFrame, WaitingComponentsStartOnTheFrameTheyBecomeActive) {
  struct Case {
    const char* Name;
    std::function<void(GameObject& parent, GameObject& object, Component& first)> Wake;
    std::vector<std::string> Started;
  };
  const Case cases[] = {
      {"parent shown", [](GameObject& p, GameObject&, Component&) { p.SetActive(true); }, {"a.start", "b.start"}},
      {"object hidden and shown again",
       [](GameObject& p, GameObject& o, Component&) {
         p.SetActive(true);
         o.SetActive(false);
         o.SetActive(true);
       },
       {"a.start", "b.start"}},
      {"enabled a frame after the other started",
       [](GameObject& p, GameObject&, Component& first) {
         first.SetEnabled(false);
         p.SetActive(true);
         first.GetEngine().Frame(0.02f);
         first.GetEngine().Frame(0.02f);
         first.SetEnabled(true);
       },
       {"b.start", "a.start"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    std::vector<std::string> log;  // outlives the engine, whose end still calls handlers
    Engine engine;
    GameObject& parent = engine.CreateObject("p");
    parent.SetActive(false);
    GameObject& object = engine.CreateObject("o", &parent);
    Component& first = object.AddComponent<Recorder>(log, "a");
    object.AddComponent<Recorder>(log, "b");
    GameObject& other = engine.CreateObject("other");
    other.SetActive(false);
    other.AddComponent<Recorder>(log, "x");  // stays hidden all along
    for (int i = 0; i < 3; ++i) engine.Frame(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"a.created", "b.created", "x.created"}));
    // A component added while they wait is no reason for them to start either.
    engine.CreateObject("late").AddComponent<Recorder>(log, "late");
    engine.Frame(0.02f);
    log.clear();
    k.Wake(parent, object, first);
    engine.Frame(0.02f);
    std::vector<std::string> started;
    for (const std::string& line : log)
      if (line.ends_with(".start")) started.push_back(line);
    EXPECT_EQ(started, k.Started);
    other.SetActive(true);
    engine.Frame(0.02f);
    EXPECT_NE(std::find(log.begin(), log.end(), "x.start"), log.end());
  }
}

TEST(EngineFrame, ApplicationPauseReachesActiveComponents) {
  std::vector<std::string> log;  // outlives the engine, whose end still calls handlers
  Engine engine;
  engine.CreateObject("a").AddComponent<Recorder>(log, "a");
  GameObject& off = engine.CreateObject("off");
  off.AddComponent<Recorder>(log, "off");
  off.SetActive(false);
  engine.Frame(0.0f);
  log.clear();
  engine.SetApplicationPaused(true);
  engine.SetApplicationPaused(true);  // no second report
  engine.SetApplicationPaused(false);
  EXPECT_EQ(log, (std::vector<std::string>{"a.pause", "a.resume"}));
}

TEST(EngineScenes, LoadingASceneKeepsOnlyPersistentObjects) {
  std::vector<std::string> log;  // outlives the engine, whose end still calls handlers
  Engine engine;
  int builds = 0;
  engine.RegisterScene("Map", [&](Engine& e, Scene&) {
    ++builds;
    e.CreateObject("mapButton").Tag = "Button";
  });
  engine.RegisterScene("Game", [&](Engine& e, Scene&) { e.CreateObject("paddle").Tag = "Paddle"; });
  ASSERT_TRUE(engine.LoadScene("Map"));
  GameObject& sound = engine.CreateObject("sound");
  GameObject& child = engine.CreateObject("child", &sound);
  child.DontDestroyOnLoad();  // keeps its root
  sound.AddComponent<Recorder>(log, "sound");
  EXPECT_EQ(engine.CurrentScene().Name(), "Map");

  // Asked inside a frame: happens at the frame's end.
  auto& trigger = engine.CreateObject("trigger").AddComponent<Recorder>(log, "t");
  trigger.OnUpdateHook = [&] {
    engine.LoadScene("Game");
    EXPECT_EQ(engine.CurrentScene().Name(), "Map");
  };
  engine.Frame(0.0f);
  EXPECT_EQ(engine.CurrentScene().Name(), "Game");
  EXPECT_EQ(engine.Find("mapButton"), nullptr);
  EXPECT_NE(engine.Find("sound"), nullptr);
  EXPECT_NE(engine.Find("child"), nullptr);
  EXPECT_NE(engine.FindWithTag("Paddle"), nullptr);
  EXPECT_EQ(builds, 1);

  Log::ScopedCapture cap;
  EXPECT_FALSE(engine.LoadScene("Nowhere"));
  EXPECT_TRUE(cap.Contains("Nowhere"));
  EXPECT_EQ(engine.CurrentScene().Name(), "Game");
}

TEST(EngineObjects, FindByTagSeesOnlyActiveObjects) {
  Engine engine;
  engine.CreateObject("b1").Tag = "Ball";
  GameObject& b2 = engine.CreateObject("b2");
  b2.Tag = "Ball";
  engine.CreateObject("brick").Tag = "Brick";
  EXPECT_EQ(engine.FindAllWithTag("Ball").size(), 2u);
  b2.SetActive(false);
  EXPECT_EQ(engine.FindAllWithTag("Ball").size(), 1u);
  EXPECT_EQ(engine.FindWithTag("Live"), nullptr);
}

// The answer for a tag is kept between lookups: every change that alters it must show at once.
TEST(EngineObjects, FindAllWithTagFollowsEveryChangeSinceTheLastLookup) {
  Engine engine;
  GameObject& root = engine.CreateObject("root");
  GameObject& b1 = engine.CreateObject("b1", &root);
  b1.Tag = "Ball";
  auto names = [&] {
    std::string out;
    for (GameObject* o : engine.FindAllWithTag("Ball")) out += o->Name + " ";
    return out;
  };
  EXPECT_EQ(names(), "b1 ");
  GameObject& b2 = engine.CreateObject("b2");
  EXPECT_EQ(names(), "b1 ");  // created untagged
  b2.Tag = "Ball";
  EXPECT_EQ(names(), "b1 b2 ");
  root.SetActive(false);  // a parent hides its child
  EXPECT_EQ(names(), "b2 ");
  root.SetActive(true);
  EXPECT_EQ(names(), "b1 b2 ");
  b1.Tag = "Brick";
  EXPECT_EQ(names(), "b2 ");
  EXPECT_EQ(engine.FindAllWithTag("Brick").size(), 1u);
  b1.Tag = "Ball";
  b2.Destroy();  // gone for lookups at once, freed at the frame's end
  EXPECT_EQ(names(), "b1 ");
  engine.Frame(0.0f);
  EXPECT_EQ(names(), "b1 ");
  engine.CreateObject("b3").Tag = "Ball";
  EXPECT_EQ(names(), "b1 b3 ");
}

// The last answers of GetComponent are kept with the object: adding, destroying and removing
// components must show in the very next lookup, by exact type and through a base class.
TEST(EngineObjects, ComponentLookupsFollowEveryChangeOfTheComponents) {
  struct Base : Component {};
  struct Left final : Base {};
  struct Right final : Base {};
  std::vector<std::string> log;
  Engine engine;
  GameObject& o = engine.CreateObject("o");
  EXPECT_EQ(o.GetComponent<Base>(), nullptr);  // nothing yet: the miss is kept too
  Left& left = o.AddComponent<Left>();
  EXPECT_EQ(o.GetComponent<Base>(), &left);
  EXPECT_EQ(o.GetComponent<Right>(), nullptr);
  Right& right = o.AddComponent<Right>();
  EXPECT_EQ(o.GetComponent<Right>(), &right);
  EXPECT_EQ(o.GetComponent<Base>(), &left);  // the first one, as before
  // More types than answers kept: each still finds its own.
  Recorder& rec = o.AddComponent<Recorder>(log, "r");
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(o.GetComponent<Left>(), &left);
    EXPECT_EQ(o.GetComponent<Right>(), &right);
    EXPECT_EQ(o.GetComponent<Recorder>(), &rec);
    EXPECT_EQ(o.GetComponent<Base>(), &left);
    EXPECT_EQ(o.GetComponent<Component>(), static_cast<Component*>(&left));
  }
  o.DestroyComponent(left);
  engine.Frame(0.0f);
  EXPECT_EQ(o.GetComponent<Left>(), nullptr);
  EXPECT_EQ(o.GetComponent<Base>(), &right);
  Left& again = o.AddComponent<Left>();
  EXPECT_EQ(o.GetComponent<Left>(), &again);
  EXPECT_EQ(o.GetComponent<Base>(), &right);
}

}  // namespace
