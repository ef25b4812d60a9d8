// The level screen's buttons and texts keep clear of what the ball must reach: on a phone, a
// tall phone and a tablet, for every shipped level, no booster button (with its badges), no
// part of the gold bar and nothing of the top strip covers a block of the board or a wall.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/BoxCollider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/FontCache.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiPose.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/app/GameApp.h"
#include "game/boosters/IBoosterSystem.h"
#include "game/level/BlockBase.h"
#include "game/level/LevelScreenLayout.h"
#include "game/level/LevelsManager.h"
#include "game/level/LimitScreenMove.h"
#include "game/level/MessageBanner.h"
#include "platform/SqliteKeyValueStore.h"
#include "platform/StoreTestFolder.h"

namespace bw {
namespace {

constexpr int ShippedLevels = 500;

struct Device {
  const char* Name;
  Screen Size;
};
const Device Devices[] = {
    {"phone", {1080, 1920, 400}}, {"tablet", {1536, 2048, 264}}, {"tall phone", {1080, 2400, 400}}};

bool Overlap(const RectF& a, const RectF& b) {
  return a.X < b.X + b.W && b.X < a.X + a.W && a.Y < b.Y + b.H && b.Y < a.Y + a.H;
}

RectF WorldBox(const Camera& camera, Vec2 centre, Vec2 size) {
  const Vec2 a = camera.WorldToScreen({centre.x - size.x * 0.5f, centre.y + size.y * 0.5f});
  const Vec2 b = camera.WorldToScreen({centre.x + size.x * 0.5f, centre.y - size.y * 0.5f});
  return {a.x, a.y, b.x - a.x, b.y - a.y};
}

// The whole game on a device, loading level after level.
class LevelScreen {
 public:
  explicit LevelScreen(const Screen& screen) {
    {
      auto opened = SqliteKeyValueStore::Open(_folder.Path());
      opened.Store->SetInt("LastLevel", ShippedLevels);  // boosters and the gold bar on every level
      opened.Store->SetInt("CurrentLevel", 1);
      opened.Store->SetInt("Gold", 2000);
    }
    GameAppOptions options;
    options.SaveDir = _folder.Path();
    options.StartScene = "Game";
    options.DeviceScreen = screen;
    _app = std::make_unique<GameApp>(std::move(options));
  }

  Engine& GetEngine() { return _app->GetEngine(); }
  bool Load(int level) {
    _app->Store().SetInt("CurrentLevel", level);
    GetEngine().LoadScene("Game");
    for (int i = 0; i < 5 && !(Layout() && Layout()->Applied()); ++i) GetEngine().Frame(0.02f);
    return Layout() && Layout()->Applied();
  }
  LevelScreenLayout* Layout() {
    GameObject* o = Find("LevelScreenLayout");
    return o ? o->GetComponent<LevelScreenLayout>() : nullptr;
  }
  GameObject* Find(const std::string& name) {
    for (const auto& o : GetEngine().Objects())
      if (!o->IsDestroyed() && o->Name == name) return o.get();
    return nullptr;
  }
  // What the ball must reach: the blocks (whole cells) and the walls, pixels.
  std::vector<RectF> Targets() {
    std::vector<RectF> out;
    const Camera& camera = _app->MainCamera();
    auto* levels = GetEngine().CurrentScene().Services().TryResolve<LevelsManager>();
    const Vec2 cell = levels->GetBaseBrickScale();
    for (BlockBase* block : levels->BricksInGame) out.push_back(WorldBox(camera, block->Object().Position(), cell));
    // The walls as far as the ball gets: the side walls reach on up behind the top wall.
    RectF top{};
    if (GameObject* o = Find("WallTop")) top = WorldBox(camera, o->Position(), o->GetComponent<BoxCollider>()->Size());
    out.push_back(top);
    for (const char* wall : {"WallLeft", "WallRight"}) {
      GameObject* o = Find(wall);
      const auto* box = o ? o->GetComponent<BoxCollider>() : nullptr;
      if (!box) continue;
      RectF side = WorldBox(camera, o->Position(), box->Size());
      const float cut = std::max(side.Y, top.Y);
      side.H -= cut - side.Y;
      side.Y = cut;
      out.push_back(side);
    }
    return out;
  }
  // The buttons and texts the player must reach or read, with their names.
  std::vector<std::pair<std::string, RectF>> Widgets() {
    std::vector<std::pair<std::string, RectF>> out;
    auto add = [&](auto&& self, GameObject& o, const std::string& under) -> void {
      // What shows or takes a press: pictures, texts and buttons (not the frames that hold them).
      const bool seen = o.GetComponent<UiImage>() || o.GetComponent<UiText>() || o.GetComponent<UiButton>();
      if (auto* rect = o.GetComponent<UiRect>(); rect && seen)
        out.emplace_back(under + "/" + o.Name, rect->ScreenRect());
      for (GameObject* child : o.Children())
        if (child->Name != "RocketTutorialFinger") self(self, *child, under);
    };
    for (const char* root : {"BoostersPanel", "GoldBar", "HudTop"})
      if (GameObject* o = Find(root)) add(add, *o, root);
    return out;
  }

 private:
  storetest::StoreTestFolder _folder;
  std::unique_ptr<GameApp> _app;
};

TEST(LevelScreenLayoutTest, NoButtonOrTextCoversABlockOrAWallOnAnyLevelOrScreen) {
#if defined(__SANITIZE_ADDRESS__)
  constexpr int Step = 7;  // a sample under the sanitizers, which are slow
#else
  constexpr int Step = 1;
#endif
  for (const Device& device : Devices) {
    LevelScreen screen(device.Size);
    float smallest = 1.0e9f;  // the narrowest booster button, pixels
    int covered = 0;
    for (int level = 1; level <= ShippedLevels; level += Step) {
      ASSERT_TRUE(screen.Load(level)) << device.Name << ", level " << level;
      const auto targets = screen.Targets();
      const auto widgets = screen.Widgets();
      ASSERT_GE(widgets.size(), 10u) << device.Name << ": the buttons and the strip are there";
      for (const auto& [name, rect] : widgets)
        for (const RectF& target : targets)
          if (Overlap(rect, target) && covered++ < 5) {
            ADD_FAILURE() << device.Name << ", level " << level << ": " << name << " (" << rect.X << ", " << rect.Y
                          << ", " << rect.W << " x " << rect.H << ") covers (" << target.X << ", " << target.Y << ", "
                          << target.W << " x " << target.H << ")";
          }
      for (const auto& [name, rect] : widgets)
        if (name == "BoostersPanel/BoosterRocket") smallest = std::min(smallest, rect.W);
    }
    EXPECT_EQ(covered, 0) << device.Name;
    const float smallestMm = smallest / static_cast<float>(device.Size.Dpi) * 25.4f;
    EXPECT_GE(smallestMm, LevelScreenLayout::MinButtonMm - 0.05f) << device.Name;
    std::printf("%s: the booster buttons %.1f mm wide at the least\n", device.Name, smallestMm);
  }
}

// Three boosters switched on before the level: the banner lists all three on its plate, above
// the buttons, on every screen.
TEST(LevelScreenLayoutTest, TheBannerOfAThreeBoosterStartHoldsItsLinesAndCoversNoButton) {
  for (const Device& device : Devices) {
    SCOPED_TRACE(device.Name);
    LevelScreen screen(device.Size);
    auto& boosters = screen.GetEngine().ProjectContainer().Resolve<IBoosterSystem>();
    for (BoosterType type : {BoosterType::Paddle, BoosterType::Fireball, BoosterType::Moves}) {
      boosters.AddReduceBooster(type, 1);
      boosters.ActiveBooster(type, true);
    }
    ASSERT_TRUE(screen.Load(20));
    for (int i = 0; i < 20; ++i) screen.GetEngine().Frame(0.02f);  // the banner has popped in
    GameObject* plate = screen.Find("Banner");
    ASSERT_TRUE(plate && plate->ActiveInHierarchy());
    auto* banner = screen.Find("MessageBanner")->GetComponent<MessageBanner>();
    EXPECT_EQ(banner->Lines(), 3);
    const RectF plateRect = plate->GetComponent<UiRect>()->ScreenRect();

    // The lines, as the game's font sets them, fit inside the plate.
    const Resources data(Resources::FindDataRoot());
    auto renderer = SdlRenderer::CreateOffscreen(device.Size, data);
    ASSERT_TRUE(renderer);
    if (!renderer->Fonts().Get(48, true)) GTEST_SKIP() << "the Quicksand font is not installed (scripts/setup.sh)";
    GameObject* textObject = screen.Find("BannerText");
    const auto* text = textObject->GetComponent<UiText>();
    const UiPose pose = textObject->GetComponent<UiRect>()->Pose();
    const RectF textRect = pose.UnrotatedDeviceRect();
    std::string lines = text->Text;  // each message's line ends in a line break: nothing is drawn after the last
    while (!lines.empty() && lines.back() == '\n') lines.pop_back();
    const Vec2 ink = renderer->MeasureText(lines, text->StyleAt(pose, 1.0f), textRect.W);
    EXPECT_LE(ink.x, textRect.W);
    EXPECT_LE(ink.y, textRect.H + 1.0f) << "the three lines stand on the plate";
    EXPECT_GE(textRect.X, plateRect.X);
    EXPECT_GE(textRect.Y, plateRect.Y);
    EXPECT_LE(textRect.X + textRect.W, plateRect.X + plateRect.W);
    EXPECT_LE(textRect.Y + textRect.H, plateRect.Y + plateRect.H);

    for (const auto& [name, rect] : screen.Widgets())
      EXPECT_FALSE(Overlap(plateRect, rect)) << "the banner covers " << name;
  }
}

}  // namespace
}  // namespace bw
