// UI layout on the scaling canvas: where rects land in device pixels on a phone and a tablet,
// layout groups, and what the headless runner sees of the screen (VisibleWidgets).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/render/Screen.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiGridLayout.h"
#include "engine/ui/UiGroup.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiScrollView.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiText.h"
#include "engine/ui/UiToggle.h"
#include "engine/ui/UiVerticalLayout.h"

using namespace bw;

namespace {

// Builds small UI trees on a phone and a tablet and compares the rects that come out, in device
// pixels, with fixed expected values. Each canvas scales a 1080 x 1920 reference to the device;
// anchors and positions count y upwards from the bottom, while device rects count it downwards
// from the top. No engine frame is run: rects and VisibleWidgets are read straight after a change,
// whereas the layout group tests call UpdateLayout first. The last tests check VisibleWidgets, the
// list of what is shown.
constexpr Screen Phone{1080, 1920, 400};
constexpr Screen Tablet{1536, 2048, 264};

// The real engine with the project services the shell binds for UI.
struct UiRig {
  // Takes the device so a test can pick Phone or Tablet. Input is not bound, since nothing here is
  // pressed. The unnamed namespace keeps this type apart from the UiRig in UiInputTest.cpp.
  explicit UiRig(Screen s = Phone) : screen(s) {
    Container& c = engine.ProjectContainer();
    c.BindInstance<Screen>(screen);
    c.BindSingle<UiSystem>();
    ui = &c.Resolve<UiSystem>();
  }
  GameObject& Canvas(float match = 0.0f, int order = 0) {
    GameObject& o = engine.CreateObject("Canvas" + std::to_string(order));
    auto& c = o.AddComponent<UiCanvas>();
    c.MatchWidthOrHeight = match;
    c.SortingOrder = order;
    return o;
  }
  UiRect& Rect(const std::string& name, GameObject& parent) {
    return engine.CreateObject(name, &parent).AddComponent<UiRect>();
  }

  Screen screen;
  Engine engine;
  UiSystem* ui = nullptr;
};

void ExpectRect(const RectF& got, const RectF& want, const std::string& what) {
  EXPECT_NEAR(got.X, want.X, 0.01f) << what;
  EXPECT_NEAR(got.Y, want.Y, 0.01f) << what;
  EXPECT_NEAR(got.W, want.W, 0.01f) << what;
  EXPECT_NEAR(got.H, want.H, 0.01f) << what;
}

TEST(UiCanvasScale, FollowsTheScreenWidthHeightOrTheirLogBlend) {
  struct Case {
    Screen Device;
    // 0 follows the width and 1 the height. The tablet gives 1536 / 1080 = 1.4222 and 2048 / 1920
    // = 1.0667, and a match of 0.5 gives sqrt(1.4222 x 1.0667) = 1.2317.
    float Match;
    float Scale;
    Vec2 Size;  // reference units
  } cases[] = {
      {Phone, 0.0f, 1.0f, {1080, 1920}},
      {Phone, 1.0f, 1.0f, {1080, 1920}},
      {Tablet, 0.0f, 1.422222f, {1080, 1440}},
      {Tablet, 1.0f, 1.066667f, {1440, 1920}},
      {Tablet, 0.5f, 1.231681f, {1247.08f, 1662.77f}},  // geometric mean of the two
      {{540, 960, 200}, 0.0f, 0.5f, {1080, 1920}},
  };
  for (const Case& c : cases) {
    UiRig rig(c.Device);
    auto& canvas = *rig.Canvas(c.Match).GetComponent<UiCanvas>();
    const std::string what =
        std::to_string(c.Device.Width) + "x" + std::to_string(c.Device.Height) + " match " + std::to_string(c.Match);
    EXPECT_NEAR(canvas.ScaleFactor(), c.Scale, 1e-4f) << what;
    EXPECT_NEAR(canvas.Size().x, c.Size.x, 0.05f) << what;
    EXPECT_NEAR(canvas.Size().y, c.Size.y, 0.05f) << what;
  }
}

TEST(UiCanvasScale, WithoutAScreenBindingUsesThePhoneDefault) {
  Engine engine;  // a bare engine: no Screen, no UiSystem; nothing may crash
  GameObject& root = engine.CreateObject("Canvas");
  root.AddComponent<UiCanvas>();
  auto& r = engine.CreateObject("Box", &root).AddComponent<UiRect>();
  r.SetSize({200, 100});
  // (1080 - 200) / 2 = 440 and (1920 - 100) / 2 = 910: centred on a 1080 x 1920 screen at scale 1.
  ExpectRect(r.ScreenRect(), {440, 910, 200, 100}, "default screen");
}

// Anchors, pivot, size and anchored position -> device rect, on both devices (match width).
TEST(UiRectLayout, AnchorsPivotSizeAndPositionGiveDeviceRects) {
  struct Case {
    const char* Name;
    // SizeDelta is added to the span between the anchors, so the top bar is 1080 - 40 = 1040 wide
    // in reference units. Where the two anchors meet there is no span, and SizeDelta is the size
    // itself.
    Vec2 AnchorMin, AnchorMax, Pivot, SizeDelta, Position;
    // The bottom-left rect has its top at 1920 - 30 - 50 = 1840 on the phone. The tablet's canvas
    // is 1440 high, so there it is (1440 - 80) x 1.4222 = 1934.222.
    RectF OnPhone, OnTablet;
  } cases[] = {
      {"centre",
       {.5f, .5f},
       {.5f, .5f},
       {.5f, .5f},
       {200, 100},
       {0, 0},
       {440, 910, 200, 100},
       {625.778f, 952.889f, 284.444f, 142.222f}},
      {"bottom-left corner",
       {0, 0},
       {0, 0},
       {0, 0},
       {100, 50},
       {20, 30},
       {20, 1840, 100, 50},
       {28.444f, 1934.222f, 142.222f, 71.111f}},
      {"top bar stretched",
       {0, 1},
       {1, 1},
       {.5f, 1},
       {-40, 150},
       {0, -10},
       {20, 10, 1040, 150},
       {28.444f, 14.222f, 1479.111f, 213.333f}},
      {"inset fill",
       {0, 0},
       {1, 1},
       {.5f, .5f},
       {-100, -200},
       {0, 0},
       {50, 100, 980, 1720},
       {71.111f, 142.222f, 1393.778f, 1763.556f}},
      {"top-right corner",
       {1, 1},
       {1, 1},
       {1, 1},
       {120, 120},
       {-30, -30},
       {930, 30, 120, 120},
       {1322.667f, 42.667f, 170.667f, 170.667f}},
  };
  for (const Screen device : {Phone, Tablet}) {
    UiRig rig(device);
    GameObject& canvas = rig.Canvas();
    for (const Case& c : cases) {
      UiRect& r = rig.Rect(c.Name, canvas);
      r.SetAnchors(c.AnchorMin, c.AnchorMax).SetPivot(c.Pivot).SetPosition(c.Position);
      // Written directly because SetSize would work out its own delta from the anchors.
      r.SizeDelta = c.SizeDelta;
      ExpectRect(r.ScreenRect(), device.Width == Phone.Width ? c.OnPhone : c.OnTablet,
                 std::string(c.Name) + (device.Width == Phone.Width ? " on phone" : " on tablet"));
    }
  }
}

TEST(UiRectLayout, ScaleAndRotationApplyAboutThePivotAndCarryToChildren) {
  UiRig rig;
  GameObject& canvas = rig.Canvas();
  UiRect& panel = rig.Rect("Panel", canvas).SetSize({400, 400});
  panel.Object().SetLocalScale(0.5f);
  // The panel shrinks about its centre to x 440 to 640 and y 860 to 1060. The child, pinned to its
  // bottom-left corner, halves too: 50 x 50 with its top at 1060 - 50 = 1010.
  UiRect& child = rig.Rect("Child", panel.Object()).SetAnchor({0, 0}).SetPivot({0, 0}).SetSize({100, 100});
  ExpectRect(panel.ScreenRect(), {440, 860, 200, 200}, "scaled panel");
  ExpectRect(child.ScreenRect(), {440, 1010, 50, 50}, "child of a scaled panel");
  EXPECT_TRUE(child.ContainsScreenPoint({445, 1055}));
  EXPECT_FALSE(child.ContainsScreenPoint({495, 1055}));  // inside the unscaled child, not the scaled one

  UiRect& bar = rig.Rect("Bar", canvas).SetSize({200, 100});
  bar.Object().SetLocalRotation(90.0f);
  ExpectRect(bar.ScreenRect(), {490, 860, 100, 200}, "bounds of a turned bar");
  // Unturned, the bar covers x 440 to 640 and y 910 to 1010; turned, x 490 to 590 and y 860 to
  // 1060. Each of the two points lies in only one of these.
  EXPECT_TRUE(bar.ContainsScreenPoint({540, 1040}));  // below the centre: inside once turned
  EXPECT_FALSE(bar.ContainsScreenPoint({620, 960}));  // right of the centre: inside only unturned
}

TEST(UiRectLayout, SetSizeAndStretchWorkWhateverTheAnchors) {
  UiRig rig(Tablet);
  GameObject& canvas = rig.Canvas();  // 1080x1440 reference units
  UiRect& r = rig.Rect("Header", canvas).SetAnchors({0, 1}, {1, 1});
  // The anchors already span the full 1080, so a width of 800 needs a delta of 800 - 1080 = -280.
  // Vertically they meet, so the height needs no such correction.
  r.SetSize({800, 120});
  EXPECT_NEAR(r.SizeDelta.x, 800 - 1080, 1e-3f);
  EXPECT_NEAR(r.Size().x, 800, 1e-3f);
  EXPECT_NEAR(r.Size().y, 120, 1e-3f);
  r.Stretch(10);
  EXPECT_NEAR(r.Size().x, 1060, 1e-3f);
  EXPECT_NEAR(r.Size().y, 1420, 1e-3f);
}

TEST(UiLayoutGroups, VerticalStacksFromTheTopAndSizesItsContent) {
  UiRig rig;
  GameObject& canvas = rig.Canvas();
  UiRect& list = rig.Rect("List", canvas).SetAnchor({0.5f, 1}).SetPivot({0.5f, 1}).SetSize({600, 0});
  auto& layout = list.Object().AddComponent<UiVerticalLayout>();
  // The two sides, then top, then bottom: the rows get 600 - 20 - 20 = 560 and the first starts at
  // 30.
  layout.Padding = {20, 20, 30, 40};
  layout.Spacing = 10;
  layout.ChildControlWidth = true;
  layout.FitContentHeight = true;
  std::vector<UiRect*> rows;
  // The 10 is ignored while the layout controls the width; the heights are the rows' own.
  for (float h : {100.0f, 50.0f, 80.0f}) rows.push_back(&rig.Rect("Row", list.Object()).SetSize({10, h}));
  rig.Rect("Hidden", list.Object()).SetSize({10, 500}).Object().SetActive(false);  // takes no space

  rig.ui->UpdateLayout();
  EXPECT_NEAR(list.Size().y, 30 + 100 + 10 + 50 + 10 + 80 + 40, 1e-3f);
  ExpectRect(rows[0]->ScreenRect(), {260, 30, 560, 100}, "first row");
  ExpectRect(rows[1]->ScreenRect(), {260, 140, 560, 50}, "second row");
  ExpectRect(rows[2]->ScreenRect(), {260, 200, 560, 80}, "third row");

  layout.ChildControlWidth = false;
  layout.ChildAlignment = UiAlign::End;
  // With the width no longer controlled, the row needs one of its own. The list's right edge is at
  // 840, so the row starts at 840 - 20 - 100 = 720.
  rows[1]->SetSize({100, 50});
  rig.ui->UpdateLayout();
  ExpectRect(rows[1]->ScreenRect(), {720, 140, 100, 50}, "right-aligned row");
}

TEST(UiLayoutGroups, GridFillsRowsAndFitsColumnsToTheWidth) {
  UiRig rig;
  GameObject& canvas = rig.Canvas();
  UiRect& grid = rig.Rect("Grid", canvas).SetAnchor({0, 1}).SetPivot({0, 1}).SetSize({500, 0});
  auto& layout = grid.Object().AddComponent<UiGridLayout>();
  layout.CellSize = {100, 60};
  layout.Spacing = {20, 10};
  layout.FitContentHeight = true;
  std::vector<UiRect*> cells;
  for (int i = 0; i < 7; ++i) cells.push_back(&rig.Rect("Cell", grid.Object()));

  rig.ui->UpdateLayout();
  // A fifth column would need 580. Seven cells then take two rows, and cell 3 starts at 3 x (100 +
  // 20) = 360.
  EXPECT_EQ(layout.ColumnCount(), 4);  // 4 * 100 + 3 * 20 = 460 <= 500
  EXPECT_NEAR(grid.Size().y, 60 * 2 + 10, 1e-3f);
  ExpectRect(cells[3]->ScreenRect(), {360, 0, 100, 60}, "end of the first row");
  ExpectRect(cells[4]->ScreenRect(), {0, 70, 100, 60}, "start of the second row");

  // A set column count overrides the fit to the width: seven cells in twos take four rows, and the
  // last starts at 3 x (60 + 10) = 210.
  layout.Columns = 2;
  rig.ui->UpdateLayout();
  ExpectRect(cells[6]->ScreenRect(), {0, 210, 100, 60}, "fourth row of two columns");
  EXPECT_NEAR(grid.Size().y, 60 * 4 + 10 * 3, 1e-3f);
}

TEST(UiVisibleWidgets, ListsWhatIsOnScreenWithKindTextRectAndEnabled) {
  UiRig rig;
  GameObject& canvas = rig.Canvas();
  rig.Rect("Title", canvas)
      .SetAnchor({0.5f, 1})
      .SetPivot({0.5f, 1})
      .SetSize({800, 120})
      .Object()
      .AddComponent<UiText>("Widgets");
  UiRect& play = rig.Rect("Play", canvas).SetSize({400, 150});
  play.Object().AddComponent<UiImage>();
  play.Object().AddComponent<UiButton>();
  rig.Rect("PlayLabel", play.Object()).Stretch().Object().AddComponent<UiText>("Play");
  UiRect& locked = rig.Rect("Locked", canvas).SetSize({400, 150}).SetPosition({0, -200});
  locked.Object().AddComponent<UiImage>();
  locked.Object().AddComponent<UiButton>().Interactable = false;
  UiRect& sound = rig.Rect("Sound", canvas).SetSize({120, 120}).SetPosition({0, -400});
  sound.Object().AddComponent<UiToggle>();
  rig.Rect("SoundLabel", sound.Object()).Stretch().Object().AddComponent<UiText>("Sound");

  // None of these show.
  rig.Rect("Inactive", canvas).Object().AddComponent<UiImage>().Object().SetActive(false);
  rig.Rect("OffScreen", canvas).SetPosition({2000, 0}).Object().AddComponent<UiImage>();
  UiRect& faded = rig.Rect("Faded", canvas);
  faded.Object().AddComponent<UiGroup>().Alpha = 0.0f;
  rig.Rect("InFaded", faded.Object()).Object().AddComponent<UiImage>();
  // Not listed, though in UiInputTest.cpp such a clear image still takes presses.
  rig.Rect("Clear", canvas).Object().AddComponent<UiImage>().Alpha = 0.0f;
  rig.Rect("Empty", canvas).Object().AddComponent<UiText>();
  rig.Rect("BareRect", canvas);

  // Disabled by a group.
  UiRect& shop = rig.Rect("Shop", canvas).SetSize({300, 100}).SetPosition({0, 300});
  shop.Object().AddComponent<UiGroup>().Interactable = false;
  UiRect& buy = rig.Rect("Buy", shop.Object()).Stretch();
  buy.Object().AddComponent<UiImage>();
  buy.Object().AddComponent<UiButton>();

  // Entries follow the hierarchy, a parent before its children. A button or toggle takes its text
  // from the label beneath it, so Locked and Buy, which have none, are empty, and a button's image
  // makes no entry of its own.
  struct Want {
    const char* Name;
    const char* Kind;
    const char* Text;
    bool Enabled;
  } want[] = {
      {"Title", "text", "Widgets", true}, {"Play", "button", "Play", true},   {"PlayLabel", "text", "Play", true},
      {"Locked", "button", "", false},    {"Sound", "toggle", "Sound", true}, {"SoundLabel", "text", "Sound", true},
      {"Buy", "button", "", false},
  };
  const auto widgets = rig.ui->VisibleWidgets();
  // Stops the test on a wrong count, since the loop indexes want by the number of widgets and
  // could run past its end.
  ASSERT_EQ(widgets.size(), std::size(want));
  for (std::size_t i = 0; i < widgets.size(); ++i) {
    EXPECT_EQ(widgets[i].Name, want[i].Name);
    EXPECT_EQ(widgets[i].Kind, want[i].Kind) << want[i].Name;
    EXPECT_EQ(widgets[i].Text, want[i].Text) << want[i].Name;
    EXPECT_EQ(widgets[i].Enabled, want[i].Enabled) << want[i].Name;
  }
  ExpectRect(widgets[1].Rect, {340, 885, 400, 150}, "Play");
  ExpectRect(rig.ui->FindVisible("Title")->Rect, {140, 0, 800, 120}, "Title");
  EXPECT_FALSE(rig.ui->FindVisible("Inactive"));
  EXPECT_FALSE(rig.ui->FindVisible("Nothing"));
}

TEST(UiVisibleWidgets, RowsOutsideAScrollViewportAreNotListedAndEdgesAreClipped) {
  UiRig rig;
  GameObject& canvas = rig.Canvas();
  UiRect& view = rig.Rect("List", canvas).SetSize({600, 500});  // y 710..1210 on the phone
  auto& scroll = view.Object().AddComponent<UiScrollView>();
  UiRect& content = rig.Rect("Content", view.Object());
  scroll.SetContent(content);
  auto& layout = content.Object().AddComponent<UiVerticalLayout>();
  layout.ChildControlWidth = layout.FitContentHeight = true;
  for (int i = 1; i <= 10; ++i) {
    UiRect& row = rig.Rect("Row" + std::to_string(i), content.Object()).SetSize({0, 200});
    row.Object().AddComponent<UiImage>();
  }
  auto names = [&] {
    std::vector<std::string> out;
    for (auto& w : rig.ui->VisibleWidgets())
      if (w.Name.starts_with("Row")) out.push_back(w.Name);
    return out;
  };
  // Rows are 200 high from y 710, so Row3 runs from 1110 to 1310 and is cut at the view's edge,
  // 1210; Row4 starts at 1310 and is left out.
  EXPECT_EQ(names(), (std::vector<std::string>{"Row1", "Row2", "Row3"}));
  ExpectRect(rig.ui->FindVisible("Row3")->Rect, {240, 1110, 600, 100}, "half-shown row");

  scroll.SetScrollPosition(1000);
  // Row5 ends exactly at 1000, so touching the edge is not enough to be listed. Row6 starts there,
  // and Row8, from 1400 to 1600, is half shown.
  EXPECT_EQ(names(), (std::vector<std::string>{"Row6", "Row7", "Row8"}));
}

}  // namespace
