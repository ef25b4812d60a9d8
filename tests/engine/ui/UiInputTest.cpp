// Pointer and back-key routing through Input and UiSystem in the real engine: which widget a
// press reaches, clicks, toggles, sliders, scrolling with inertia and the back key.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/UiBackHandler.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiGroup.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiScrollView.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiText.h"
#include "engine/ui/UiToggle.h"
#include "engine/ui/UiVerticalLayout.h"

using namespace bw;

namespace {

// Feeds queued pointer and back events to a real engine and checks which widget, if any, answers
// them. UiRig makes Input hand its events to the UI before each frame; a press that hits no widget
// goes on to the play surface and its phases are recorded in surface, while button clicks land in
// clicks. Pointer, Tap and Drag send one event a frame, so the widgets see time pass between
// events. ScrollRig builds on this with a filled list for the scroll tests. Points are in device
// pixels with y downwards.
constexpr float Dt = 1.0f / 60.0f;

// The engine with Screen, UiSystem and Input bound as the shell binds them; input is
// dispatched in the before-frame hook. Clicks and play-surface events are recorded.
struct UiRig {
  UiRig() {
    Container& c = engine.ProjectContainer();
    c.BindInstance<Screen>(screen);
    c.BindSingle<UiSystem>();
    c.BindSingle<Input>();
    ui = &c.Resolve<UiSystem>();
    input = &c.Resolve<Input>();
    input->SetRouter(ui);
    engine.SetBeforeFrame([this](float) { input->Dispatch(); });
    bag += input->PlaySurface().Subscribe([this](const PointerEvent& e) { surface.push_back(e.Phase); });
    engine.Frame(Dt);
  }
  GameObject& Canvas(int order = 0) {
    GameObject& o = engine.CreateObject("Canvas" + std::to_string(order));
    o.AddComponent<UiCanvas>().SortingOrder = order;
    return o;
  }
  UiRect& Rect(const std::string& name, GameObject& parent) {
    return engine.CreateObject(name, &parent).AddComponent<UiRect>();
  }
  UiButton& Button(const std::string& name, GameObject& parent, Vec2 size, Vec2 position = {}) {
    UiRect& r = Rect(name, parent).SetSize(size).SetPosition(position);
    r.Object().AddComponent<UiImage>();
    auto& b = r.Object().AddComponent<UiButton>();
    // Each button reports under its own object name into the one clicks list, so the list shows
    // order and repeats as well as the name.
    bag += b.OnClick.Subscribe([this](const UiClick& c) { clicks.push_back(c.Name); });
    return b;
  }
  void Pointer(PointerPhase phase, Vec2 p) {
    input->QueuePointer(phase, p);
    engine.Frame(Dt);
  }
  void Tap(Vec2 p) {
    Pointer(PointerPhase::Down, p);
    Pointer(PointerPhase::Up, p);
  }
  // Press at `from`, move to `to` in even steps (one a frame), release there.
  void Drag(Vec2 from, Vec2 to, int steps) {
    Pointer(PointerPhase::Down, from);
    // The last step has i equal to steps, so it lands on `to` before the release. From y 1250 to
    // 670 in 4 steps the pointer moves 145 a frame, which at 60 frames a second is 8700 pixels a
    // second.
    for (int i = 1; i <= steps; ++i) Pointer(PointerPhase::Move, Vec2::Lerp(from, to, float(i) / steps));
    Pointer(PointerPhase::Up, to);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(Dt);
  }

  Screen screen{};  // the 1080x1920 phone: reference units are device pixels
  Engine engine;
  UiSystem* ui = nullptr;
  Input* input = nullptr;
  std::vector<std::string> clicks;
  std::vector<PointerPhase> surface;  // what reached the play surface
  SubscriptionBag bag;
};

// Also the middle of a rect left at position zero with the default anchors, so a tap here hits a
// widget placed without a position.
constexpr Vec2 Centre{540, 960};

TEST(UiHitTest, TheTopMostTargetTakesThePressAndBlockersSwallowIt) {
  struct Case {
    const char* Name;
    bool BlockerActive;
    // The two alphas act differently: an image at 0 is unseen yet still takes the press, while a
    // group at 0 lets it through to Front.
    float ImageAlpha;  // the dim image's own alpha
    float GroupAlpha;  // its group's
    bool BlocksRaycasts;
    const char* Clicked;  // "" = nothing
  } cases[] = {
      {"blocker up", true, 1.0f, 1.0f, true, ""},
      {"a clear image still blocks", true, 0.0f, 1.0f, true, ""},
      {"blocker hidden", false, 1.0f, 1.0f, true, "Front"},
      {"blocker's group faded out", true, 1.0f, 0.0f, true, "Front"},
      {"blocker lets rays through", true, 1.0f, 1.0f, false, "Front"},
  };
  for (const Case& c : cases) {
    UiRig rig;
    GameObject& low = rig.Canvas(0);
    GameObject& high = rig.Canvas(5);
    // Back is not expected in any case: Front lies over it, and a press goes to one target only.
    rig.Button("Back", low, {400, 400});
    rig.Button("Front", low, {200, 200});  // a later sibling draws on top
    UiRect& blocker = rig.Rect("Dim", high).Stretch();
    auto& dim = blocker.Object().AddComponent<UiImage>();
    dim.Color = {0, 0, 0, 0.6f};
    dim.Alpha = c.ImageAlpha;
    auto& group = blocker.Object().AddComponent<UiGroup>();
    group.Alpha = c.GroupAlpha;
    group.BlocksRaycasts = c.BlocksRaycasts;
    blocker.Object().SetActive(c.BlockerActive);
    rig.Frames(1);

    rig.Tap(Centre);
    // A count of 1 or 0 makes a list with the one name or an empty list, so an empty name means
    // that no button was clicked at all.
    EXPECT_EQ(rig.clicks, std::vector<std::string>(*c.Clicked ? 1 : 0, c.Clicked)) << c.Name;
    EXPECT_TRUE(rig.surface.empty()) << c.Name;
  }
}

TEST(UiHitTest, HigherCanvasWinsAndMissesGoToThePlaySurface) {
  UiRig rig;
  GameObject& high = rig.Canvas(3);  // created first, still on top
  GameObject& low = rig.Canvas(1);
  rig.Button("Low", low, {300, 300});
  // High spans x 490 to 790 and Low 390 to 690, both y 810 to 1110, so they share the centre while
  // x 410 is in Low alone.
  rig.Button("High", high, {300, 300}, {100, 0});
  rig.Frames(1);
  EXPECT_EQ(rig.ui->HitTest(Centre)->Name, "High");
  EXPECT_EQ(rig.ui->HitTest({410, 960})->Name, "Low");  // only the lower one is there

  rig.Tap({540, 100});  // nothing there
  EXPECT_EQ(rig.surface, (std::vector<PointerPhase>{PointerPhase::Down, PointerPhase::Up}));
  rig.Tap(Centre);
  EXPECT_EQ(rig.clicks, std::vector<std::string>{"High"});
  EXPECT_EQ(rig.surface.size(), 2u);
}

TEST(UiButtonClick, NeedsPressAndReleaseOnTheButton) {
  struct Case {
    const char* Name;
    std::vector<std::pair<PointerPhase, Vec2>> Events;
    bool Clicked;
    // How many events reach the play surface. Whoever takes the Down keeps the rest: the press at
    // y 100 misses the button, which spans y 885 to 1035, so all 3 events go to the surface, even
    // the two over the button.
    std::size_t ToSurface;
  } cases[] = {
      {"tap", {{PointerPhase::Down, Centre}, {PointerPhase::Up, Centre}}, true, 0},
      {"slide off and release",
       {{PointerPhase::Down, Centre}, {PointerPhase::Move, {540, 1400}}, {PointerPhase::Up, {540, 1400}}},
       false,
       0},
      {"slide off and back",
       {{PointerPhase::Down, Centre},
        {PointerPhase::Move, {540, 1400}},
        {PointerPhase::Move, Centre},
        {PointerPhase::Up, Centre}},
       true,
       0},
      {"pressed elsewhere, released on it",
       {{PointerPhase::Down, {540, 100}}, {PointerPhase::Move, Centre}, {PointerPhase::Up, Centre}},
       false,
       3},
      {"window lost the pointer", {{PointerPhase::Down, Centre}, {PointerPhase::Exit, Centre}}, false, 0},
  };
  for (const Case& c : cases) {
    UiRig rig;
    GameObject& canvas = rig.Canvas();
    rig.Button("Play", canvas, {300, 150});
    rig.Frames(1);
    for (auto& [phase, at] : c.Events) rig.Pointer(phase, at);
    EXPECT_EQ(rig.clicks.size(), c.Clicked ? 1u : 0u) << c.Name;
    EXPECT_EQ(rig.surface.size(), c.ToSurface) << c.Name;
  }
}

TEST(UiButtonClick, PressShowsThePressedLookAndDisabledButtonsDoNothing) {
  UiRig rig;
  GameObject& canvas = rig.Canvas();
  UiButton& play = rig.Button("Play", canvas, {300, 150});
  play.DisabledImage = "art/ui/button_grey.svg";
  UiImage& image = *play.Object().GetComponent<UiImage>();
  image.Image = "art/ui/button_green.svg";
  rig.Frames(1);

  rig.Pointer(PointerPhase::Down, Centre);
  // Ten frames, a sixth of a second, let the change of scale run to its end before it is compared.
  rig.Frames(10);
  EXPECT_TRUE(play.Pressed());
  EXPECT_EQ(image.StateTint, play.PressedColor);
  EXPECT_NEAR(play.Object().LocalScale().x, play.PressedScale, 1e-4f);
  rig.Pointer(PointerPhase::Up, Centre);
  rig.Frames(10);
  EXPECT_EQ(image.StateTint, play.NormalColor);
  EXPECT_EQ(play.Object().LocalScale(), Vec2(1, 1));
  EXPECT_EQ(rig.clicks.size(), 1u);

  // Near the edge: the press shrinks the button away from the finger, which still clicks it.
  rig.Pointer(PointerPhase::Down, {685, 960});
  rig.Frames(10);
  // The button spans x 390 to 690 at full size, so 685 is 145 from its centre. The point falls
  // outside once the scale is below 145 / 150, about 0.967.
  EXPECT_FALSE(play.Object().GetComponent<UiRect>()->ContainsScreenPoint({685, 960}));
  EXPECT_TRUE(play.Pressed());
  rig.Pointer(PointerPhase::Up, {685, 960});
  EXPECT_EQ(rig.clicks.size(), 2u);

  play.Interactable = false;
  rig.Tap(Centre);
  EXPECT_EQ(rig.clicks.size(), 2u);
  EXPECT_TRUE(rig.surface.empty());  // a disabled button still covers what is behind it
  EXPECT_EQ(image.ShownImage(), "art/ui/button_grey.svg");
  EXPECT_EQ(image.StateTint, play.DisabledColor);
}

TEST(UiToggleClick, FlipsNotifiesAndShowsTheCheckmark) {
  UiRig rig;
  GameObject& canvas = rig.Canvas();
  UiRect& r = rig.Rect("Sound", canvas).SetSize({200, 100});
  auto& image = r.Object().AddComponent<UiImage>();
  auto& toggle = r.Object().AddComponent<UiToggle>();
  toggle.OnImage = "art/ui/toggle_on.svg";
  toggle.OffImage = "art/ui/toggle_off.svg";
  GameObject& check = rig.Rect("Check", r.Object()).Object();
  toggle.Checkmark = &check;
  std::vector<bool> heard;
  // The starting value is not reported, so two taps give exactly true and then false.
  rig.bag += toggle.IsOn.SubscribeChanges([&](const bool& on) { heard.push_back(on); });
  rig.Frames(1);
  EXPECT_FALSE(check.ActiveSelf());
  EXPECT_EQ(image.ShownImage(), "art/ui/toggle_off.svg");

  rig.Tap(Centre);
  EXPECT_TRUE(toggle.IsOn.Value());
  EXPECT_TRUE(check.ActiveSelf());
  EXPECT_EQ(image.ShownImage(), "art/ui/toggle_on.svg");
  rig.Tap(Centre);
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));

  rig.Drag(Centre, {540, 1500}, 3);  // released off it: no flip
  toggle.Interactable = false;
  rig.Tap(Centre);
  EXPECT_EQ(heard.size(), 2u);
  EXPECT_FALSE(check.ActiveSelf());
}

TEST(UiSliderDrag, SetsTheValueUnderThePointerAndMovesFillAndHandle) {
  UiRig rig;
  GameObject& canvas = rig.Canvas();
  UiRect& track = rig.Rect("Volume", canvas).SetSize({800, 60});  // x 140..940
  track.Object().AddComponent<UiImage>();
  auto& slider = track.Object().AddComponent<UiSlider>();
  UiRect& fillRect = rig.Rect("Fill", track.Object()).Stretch();
  auto& fill = fillRect.Object().AddComponent<UiImage>();
  fill.FillMethod = FillMethod::Horizontal;
  UiRect& handle = rig.Rect("Knob", track.Object()).SetSize({80, 80});
  slider.Fill = &fill;
  slider.Handle = &handle;
  std::vector<float> heard;
  rig.bag += slider.Value.SubscribeChanges([&](const float& v) { heard.push_back(v); });
  rig.Frames(1);

  rig.Pointer(PointerPhase::Down, {340, 960});
  // (340 - 140) / 800 = 0.25: the value jumps to the press point, with no drag needed.
  EXPECT_NEAR(slider.Value.Value(), 0.25f, 1e-4f);
  rig.Pointer(PointerPhase::Move, {780, 1300});  // off the track vertically: still dragging
  EXPECT_NEAR(slider.Value.Value(), 0.8f, 1e-4f);
  EXPECT_NEAR(fill.FillAmount, 0.8f, 1e-4f);
  EXPECT_NEAR(handle.ScreenRect().Center().x, 780, 1e-3f);
  rig.Pointer(PointerPhase::Move, {2000, 960});
  rig.Pointer(PointerPhase::Up, {2000, 960});
  // A pointer far past the right end at 940 is held to 1, and the release at the same spot brings
  // no further change, so three values are heard: 0.25, 0.8 and 1.
  EXPECT_EQ(slider.Value.Value(), 1.0f);
  EXPECT_EQ(heard.size(), 3u);
  EXPECT_TRUE(rig.surface.empty());
}

// A 600x600 list of 30 rows, 100 tall with 10 between: 3290 of content, 2690 to scroll.
struct ScrollRig : UiRig {
  ScrollRig() {
    GameObject& canvas = Canvas();
    UiRect& view = Rect("List", canvas).SetSize({600, 600});  // y 660..1260
    view.Object().AddComponent<UiImage>();
    list = &view.Object().AddComponent<UiScrollView>();
    UiRect& content = Rect("Content", view.Object());
    list->SetContent(content);
    auto& layout = content.Object().AddComponent<UiVerticalLayout>();
    layout.Spacing = 10;
    // The rows are created 0 wide and get the list's width from the layout. Fitting the height
    // lets the content grow to its rows, 30 x 100 + 29 x 10, which is what gives the list a range
    // to scroll.
    layout.ChildControlWidth = layout.FitContentHeight = true;
    for (int i = 1; i <= 30; ++i) {
      UiButton& row = Button("Row" + std::to_string(i), content.Object(), {0, 100});
      Rect("Label", row.Object()).Stretch().Object().AddComponent<UiText>("Level " + std::to_string(i));
    }
    Frames(1);
  }
  UiScrollView* list = nullptr;
};

TEST(UiScrollDrag, MovesTheContentCoastsAfterReleaseThenStops) {
  ScrollRig rig;
  EXPECT_NEAR(rig.list->ScrollRange(), 2690, 1e-3f);
  rig.Pointer(PointerPhase::Down, {540, 1200});
  // Ten moves of 30 pixels, one a frame, come to 1800 pixels a second, well over the 1000 asked
  // for after the release.
  for (int i = 1; i <= 10; ++i) rig.Pointer(PointerPhase::Move, {540, 1200.0f - 30 * i});
  EXPECT_NEAR(rig.list->ScrollPosition(), 300, 1e-3f);  // follows the finger one to one
  rig.Pointer(PointerPhase::Up, {540, 900});
  EXPECT_TRUE(rig.clicks.empty());
  EXPECT_GT(rig.list->Velocity(), 1000.0f);

  float last = rig.list->ScrollPosition();
  rig.Frames(6);
  EXPECT_GT(rig.list->ScrollPosition(), last + 50);  // still moving
  // Six seconds, after which the velocity must be exactly 0 and not merely small.
  rig.Frames(6 * 60);
  EXPECT_EQ(rig.list->Velocity(), 0.0f);
  last = rig.list->ScrollPosition();
  EXPECT_GT(last, 700.0f);   // coasted well beyond the drag
  EXPECT_LT(last, 1400.0f);  // but the deceleration stopped it
  rig.Frames(30);
  EXPECT_EQ(rig.list->ScrollPosition(), last);

  // A tap on a row of the resting list clicks it.
  std::string middle;
  // A row cut by the view's edge reports less than its full 100, so the height test picks a whole
  // row. Only the first match is tapped; with no match, middle stays empty and the comparison
  // below fails.
  for (const auto& w : rig.ui->VisibleWidgets())
    if (w.Kind == "button" && w.Rect.H == 100.0f && w.Rect.Y > 900.0f && middle.empty()) {
      middle = w.Name;
      rig.Tap(w.Rect.Center());
    }
  EXPECT_EQ(rig.clicks, std::vector<std::string>{middle});
}

TEST(UiScrollDrag, StretchesPastTheEndsAndSettlesOnThem) {
  ScrollRig rig;
  rig.Pointer(PointerPhase::Down, {540, 700});
  rig.Pointer(PointerPhase::Move, {540, 1100});  // pulling the top down by 400
  const float pulled = rig.list->ScrollPosition();
  // Above the top the position goes negative. A pull of 400 must give between 50 and 400 of
  // stretch: the content follows, but by less than the finger.
  EXPECT_LT(pulled, -50.0f);
  EXPECT_GT(pulled, -400.0f);  // resists
  rig.Pointer(PointerPhase::Up, {540, 1100});
  rig.Frames(120);
  EXPECT_EQ(rig.list->ScrollPosition(), 0.0f);

  // Each fling drags 580 pixels, so six cover 3480, more than the 2690 there is to scroll, and the
  // end is reached even without coasting.
  for (int fling = 0; fling < 6; ++fling) rig.Drag({540, 1250}, {540, 670}, 4);  // hard flings down the list
  float furthest = 0.0f;
  for (int i = 0; i < 300; ++i) {
    rig.Frames(1);
    // Sampled after each frame, since the stretch past the end is gone again once the list has
    // settled.
    furthest = std::max(furthest, rig.list->ScrollPosition());
  }
  EXPECT_GT(furthest, rig.list->ScrollRange());  // overshot elastically
  EXPECT_EQ(rig.list->ScrollPosition(), rig.list->ScrollRange());
  EXPECT_FLOAT_EQ(rig.list->NormalizedPosition(), 1.0f);
  EXPECT_TRUE(rig.clicks.empty());

  // Without elasticity the position must not go below 0 at all, so it is checked one frame after
  // the drags as well as at rest.
  rig.list->Elastic = false;
  rig.Drag({540, 700}, {540, 1250}, 2);
  rig.Drag({540, 700}, {540, 1250}, 2);
  rig.Frames(1);
  EXPECT_GE(rig.list->ScrollPosition(), 0.0f);
  rig.Frames(600);
  EXPECT_EQ(rig.list->ScrollPosition(), 0.0f);
}

TEST(UiScrollDrag, ADragStartedOnARowScrollsInsteadOfClicking) {
  ScrollRig rig;
  UiButton& row2 = *rig.engine.Find("Row2")->GetComponent<UiButton>();  // y 770..870
  rig.Pointer(PointerPhase::Down, {540, 820});
  EXPECT_TRUE(row2.Pressed());
  // 10 pixels from the press is within the slop and 60 is beyond it; crossing it takes the press
  // from the row and gives the capture to the list.
  rig.Pointer(PointerPhase::Move, {540, 810});  // within the slop: still the row's
  EXPECT_EQ(rig.list->ScrollPosition(), 0.0f);
  EXPECT_TRUE(row2.Pressed());
  rig.Pointer(PointerPhase::Move, {540, 760});
  EXPECT_FALSE(row2.Pressed());
  EXPECT_EQ(rig.ui->Captured(), rig.list);
  EXPECT_NEAR(rig.list->ScrollPosition(), 60, 1e-3f);  // measured from the press
  rig.Pointer(PointerPhase::Move, {540, 820});
  rig.Pointer(PointerPhase::Up, {540, 820});  // back over the row: still no click
  EXPECT_TRUE(rig.clicks.empty());
  EXPECT_TRUE(rig.surface.empty());
}

TEST(UiScrollPosition, NormalizedPositionAndScrollToCentreARow) {
  ScrollRig rig;
  rig.list->SetNormalizedPosition(0.5f);
  EXPECT_NEAR(rig.list->ScrollPosition(), 1345, 1e-3f);
  EXPECT_NEAR(rig.list->NormalizedPosition(), 0.5f, 1e-5f);
  const GameObject& row15 = *rig.engine.Find("Row15");
  // Row15 starts at 14 x 110 = 1540 in the content, so its middle is 1590 and the scroll becomes
  // 1590 - 300 = 1290.
  rig.list->ScrollTo(row15);
  EXPECT_NEAR(row15.GetComponent<UiRect>()->ScreenRect().Center().y, 960, 1e-2f);
  // Centring Row30 would need 29 x 110 + 50 - 300 = 2940, which is held to the range of 2690; Row1
  // would need -250, which is held to 0.
  rig.list->ScrollTo(*rig.engine.Find("Row30"));
  EXPECT_NEAR(rig.list->ScrollPosition(), 2690, 1e-3f);  // as far as the end allows
  rig.list->ScrollTo(*rig.engine.Find("Row1"));
  EXPECT_EQ(rig.list->ScrollPosition(), 0.0f);
}

// Each press adds exactly one name, so a handler that answers stops the event. The next step takes
// that handler out, by hiding its object or disabling the component, and the following press must
// reach the one beneath.
TEST(UiBackKey, TheTopMostHandlerFirstThenInputSubscribers) {
  UiRig rig;
  std::vector<std::string> heard;
  GameObject& low = rig.Canvas(0);
  GameObject& high = rig.Canvas(2);
  GameObject& shop = rig.Rect("Shop", low).Object();
  shop.AddComponent<UiBackHandler>([&] { heard.push_back("shop"); });
  GameObject& popup = rig.Rect("Popup", high).Object();
  popup.AddComponent<UiBackHandler>([&] { heard.push_back("popup"); });
  GameObject& inner = rig.Rect("Confirm", popup).Object();  // later in the hierarchy: above its parent
  inner.AddComponent<UiBackHandler>([&] { heard.push_back("confirm"); });
  rig.bag += rig.input->SubscribeBack([&] {
    heard.push_back("game");
    return true;
  });

  auto back = [&] {
    rig.input->QueueBack();
    rig.engine.Frame(Dt);
  };
  back();
  inner.SetActive(false);
  back();
  popup.SetActive(false);
  back();
  shop.GetComponent<UiBackHandler>()->SetEnabled(false);
  back();
  EXPECT_EQ(heard, (std::vector<std::string>{"confirm", "popup", "shop", "game"}));
}

}  // namespace
