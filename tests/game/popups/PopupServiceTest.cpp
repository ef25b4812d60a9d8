/*
 * Drives the popup service with hand-made rows of priority 3, 3, 5 and 7 and templates that build
 * empty views, and checks which popups are open and which views get made. A request goes to the
 * service, which either has a view built at once, builds it a frame later above lower popups, or
 * keeps the request waiting. The template notes each path as it builds, and the request's callback
 * notes each view, which is how Close later finds it. Since a view can come a frame after its
 * request, frames must pass before it can be closed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Tweens.h"
#include "game/popups/Popup.h"
#include "game/popups/PopupService.h"
#include "game/popups/PopupTemplates.h"

namespace bw {
namespace {

// Kinds used here and their priorities: Pause and Goal 3, LevelSelected 5, Store 7.
// Settings has no row.
constexpr PopupType P3 = PopupType::Pause, Q3 = PopupType::Goal, P5 = PopupType::LevelSelected, P7 = PopupType::Store;

class PopupServiceTest : public ::testing::Test {
 protected:
  // The settings and templates are bound before the scene is loaded, because loading it creates
  // the service that works from them.
  void SetUp() override {
    _settings.Popups = {{P3, "Popups/P3", 3}, {Q3, "Popups/Q3", 3}, {P5, "Popups/P5", 5}, {P7, "Popups/P7", 7}};
    for (const auto& row : _settings.Popups) {
      const std::string path = row.Path;
      // The path is captured by value, as the template runs long after this loop has ended.
      _templates.Register(path, [this, path](const PopupBuild& b) -> Popup& {
        GameObject& root = b.GetEngine.CreateObject(path, &b.Parent);
        // Read when a view is built, not when the template is registered, so a test can still
        // switch it on after SetUp. With the clip a close takes 0.5 s.
        if (_withAnimator)
          root.AddComponent<Animator>().AddClip(Popup::CloseClip, 0.5f,
                                                [](GameObject& o) { return Tweens::Scale(o, 0.5f, 0.5f); });
        _created.push_back(path);
        return root.AddComponent<Popup>();
      });
    }
    _engine.ProjectContainer().BindInstance<PopupsSettings>(_settings);
    _engine.ProjectContainer().BindInstance<PopupTemplates>(_templates);
    // Each load of this scene makes a new service and points _service at it.
    _engine.RegisterScene("Popups",
                          [this](Engine& e, Scene& s) { _service = &PopupService::CreateLayer(e, s, nullptr); });
    _engine.RegisterScene("Other", [](Engine&, Scene&) {});
    _engine.LoadScene("Popups");
  }

  // The callback runs when the view exists, which may be after this returns; until then _views has
  // no entry for the request.
  void Open(PopupType type) {
    _service->OpenPopup<Popup>(type, [this](Popup& view) { _views.push_back(&view); });
  }
  Popup* ViewOf(PopupType type) {
    // Searched from the newest, since one kind can be opened, closed and opened again within a
    // test; views on their way out do not count.
    for (auto it = _views.rbegin(); it != _views.rend(); ++it)
      if (*it && (*it)->PopupType == type && !(*it)->IsClosing() && !(*it)->Object().IsDestroyed()) return *it;
    return nullptr;
  }
  void Close(PopupType type) {
    Popup* view = ViewOf(type);
    ASSERT_NE(view, nullptr) << "no open view of " << EnumName(type);
    view->Close();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) _engine.Frame(1.0f / 60.0f);
  }

  Engine _engine;
  PopupsSettings _settings;
  PopupTemplates _templates;
  PopupService* _service = nullptr;
  std::vector<Popup*> _views;
  std::vector<std::string> _created;  // view paths in the order they were made
  bool _withAnimator = false;
};

// One step of a request sequence: open a kind, close its view, or let frames pass.
struct Step {
  enum Kind { Open, Close, Frames } Op;
  PopupType Type = PopupType::Settings;
  int Count = 1;
};
Step OpenS(PopupType t) { return {Step::Open, t}; }
Step CloseS(PopupType t) { return {Step::Close, t}; }
Step Wait(int n) { return {Step::Frames, PopupType::Settings, n}; }

struct Case {
  const char* Name;
  std::vector<Step> Steps;
  std::vector<PopupType> Stack;      // bottom to top, at the end
  std::vector<std::string> Created;  // views made, in order
};

TEST_F(PopupServiceTest, RequestSequencesProduceTheseStacks) {
  // Example, "highest waiting goes first": 7 is open while 3 and 5 wait. When 7 closes, 5 is taken
  // first although 3 asked earlier, and 3 then goes on waiting behind it, so the stack ends as
  // just 5.
  const std::vector<Case> cases = {
      {"nothing open: opens at once", {OpenS(P3)}, {P3}, {"Popups/P3"}},
      {"same kind waits while open", {OpenS(P3), OpenS(P3), Wait(3)}, {P3}, {"Popups/P3"}},
      {"same kind opens once the first closes",
       {OpenS(P3), OpenS(P3), Wait(2), CloseS(P3), Wait(2)},
       {P3},
       {"Popups/P3", "Popups/P3"}},
      {"equal priority of another kind waits", {OpenS(P3), OpenS(Q3), Wait(3)}, {P3}, {"Popups/P3"}},
      {"higher opens over lower a frame later", {OpenS(P3), OpenS(P5), Wait(1)}, {P3, P5}, {"Popups/P3", "Popups/P5"}},
      {"lower waits behind higher", {OpenS(P5), OpenS(P3), Wait(3)}, {P5}, {"Popups/P5"}},
      {"lower opens once the higher closes",
       {OpenS(P5), OpenS(P3), Wait(2), CloseS(P5), Wait(2)},
       {P3},
       {"Popups/P5", "Popups/P3"}},
      {"highest waiting goes first when the screen frees",
       {OpenS(P7), OpenS(P3), OpenS(P5), Wait(2), CloseS(P7), Wait(4)},
       {P5},
       {"Popups/P7", "Popups/P5"}},
      {"the lower one follows after the higher closes",
       {OpenS(P7), OpenS(P3), OpenS(P5), Wait(2), CloseS(P7), Wait(4), CloseS(P5), Wait(4)},
       {P3},
       {"Popups/P7", "Popups/P5", "Popups/P3"}},
      {"three deep in priority order",
       {OpenS(P3), OpenS(P5), Wait(1), OpenS(P7), Wait(1)},
       {P3, P5, P7},
       {"Popups/P3", "Popups/P5", "Popups/P7"}},
      {"closing the middle keeps the order",
       {OpenS(P3), OpenS(P5), Wait(1), OpenS(P7), Wait(1), CloseS(P5)},
       {P3, P7},
       {"Popups/P3", "Popups/P5", "Popups/P7"}},
      {"a kind without a row is dropped", {OpenS(PopupType::Settings), Wait(2)}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    _engine.LoadScene("Popups");  // a fresh scene and service for each case
    for (const Step& s : c.Steps) {
      if (s.Op == Step::Open) Open(s.Type);
      if (s.Op == Step::Close) Close(s.Type);
      if (s.Op == Step::Frames) Frames(s.Count);
    }
    EXPECT_EQ(_service->CurrentPopups(), c.Stack);
    EXPECT_EQ(_created, c.Created);
    // These views belong to the scene that the next case replaces, so their pointers must not be
    // kept.
    _views.clear();
    _created.clear();
  }
}

TEST_F(PopupServiceTest, AnOpenRequestOverLowerPopupsCountsAsOpenBeforeItsViewExists) {
  _withAnimator = true;
  Open(P3);
  ASSERT_EQ(_created.size(), 1u) << "nothing open: the view is made before OpenPopup returns";
  Open(P5);
  EXPECT_EQ(_service->CurrentPopups(), (std::vector<PopupType>{P3, P5})) << "pushed at once";
  EXPECT_EQ(_created.size(), 1u) << "made a frame later";
  Frames(1);
  ASSERT_EQ(_created.size(), 2u);
  // The newest view is the canvas's last child, so it draws above the first.
  EXPECT_EQ(_service->Object().Children().back(), &ViewOf(P5)->Object());

  Close(P5);
  // Taken from _views directly, because ViewOf skips a view that is closing.
  Popup* closing = _views.back();
  Close(P3);
  EXPECT_FALSE(_service->HasPopupOpen()) << "no longer open the moment Close() is called";
  Frames(3);
  // Three frames are 0.05 s of the 0.5 s clip.
  EXPECT_FALSE(closing->Object().IsDestroyed()) << "still animating out";
  Frames(40);  // well past the 0.5 s close
  EXPECT_TRUE(_service->Object().Children().empty());
}

TEST_F(PopupServiceTest, AViewThatGoesAwayWithoutClosingDoesNotBlockLaterRequests) {
  Open(P5);
  // Close() is never called here, so the service has to notice by itself, within a frame, that the
  // view is gone.
  ViewOf(P5)->Object().Destroy();  // e.g. its object was taken down by other code
  Frames(1);
  EXPECT_FALSE(_service->HasPopupOpen());
  // Were the lost popup still counted, this request of priority 3 would wait behind its 5 and no
  // second view would be made.
  Open(P3);
  EXPECT_EQ(_service->CurrentPopups(), std::vector<PopupType>{P3});
  EXPECT_EQ(_created.size(), 2u);
}

TEST_F(PopupServiceTest, SortIsStableAndAscendingFromBottomToTop) {
  std::vector<PopupType> empty;
  _service->Sort(empty);
  EXPECT_TRUE(empty.empty());
  std::vector<PopupType> one{P5};
  _service->Sort(one);
  EXPECT_EQ(one, std::vector<PopupType>{P5});
  std::vector<PopupType> mixed{P7, P3, P5, Q3};
  _service->Sort(mixed);
  // Pause and Goal both have priority 3; Pause stood first in the input and so stays first.
  EXPECT_EQ(mixed, (std::vector<PopupType>{P3, Q3, P5, P7}));
  // Every occurrence goes, here the first and the third entry, and the rest keep their order.
  EXPECT_EQ(PopupService::Remove({P3, P5, P3, P7}, P3), (std::vector<PopupType>{P5, P7}));
}

TEST_F(PopupServiceTest, AKindWithoutARowIsLoggedInOneLine) {
  // Must be in place before the request, which logs its line while it is being refused.
  Log::ScopedCapture capture;
  Open(PopupType::Settings);
  EXPECT_FALSE(_service->HasPopupOpen());
  ASSERT_EQ(capture.Lines().size(), 1u);
  EXPECT_NE(capture.Lines()[0].find("Settings"), std::string::npos);
}

}  // namespace
}  // namespace bw
