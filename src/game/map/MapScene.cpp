/*
 * Builds the map screen's object tree and hands its parts to MapManager, which brings them to life
 * in OnStart. BuildMapScene creates the popup layer and fader, then the controller, the scrolling
 * level list, the bars with their buttons, the settings panel and the exit popup. Texts and
 * pictures set here are often placeholders that MapManager or Level replaces. Whatever opens a
 * popup over the map reports back through a callback that moves the level list aside and back.
 */
#include "game/map/MapScene.h"

#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiBackHandler.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiScrollView.h"
#include "engine/ui/UiText.h"
#include "engine/ui/UiToggle.h"
#include "game/economy/IGameEconomyService.h"
#include "game/map/Level.h"
#include "game/map/MapManager.h"
#include "game/map/RecyclingListView.h"
#include "game/map/RowItem.h"
#include "game/offers/SpecialOfferService.h"
#include "game/offers/SpecialOfferViewController.h"
#include "game/outcome/ExitPopup.h"
#include "game/popups/PopupService.h"
#include "game/popups/PopupTemplates.h"
#include "game/popups/PopupsSettings.h"
#include "game/rewards/DailyBonus.h"
#include "game/rewards/FreeGoldRv.h"
#include "game/rewards/MapRewardButton.h"
#include "game/store/BuyCoinsBar.h"
#include "game/tasks/TasksIconView.h"
#include "game/ui/AccessibilitySettings.h"
#include "game/ui/SceneFader.h"
#include "game/ui/SettingToggle.h"
#include "game/ui/UiKit.h"
#include "platform/IKeyValueStore.h"

#ifndef BRICKWORK_VERSION
// Used when the build defines no version; the settings panel then shows "v0.0.0".
#define BRICKWORK_VERSION "0.0.0"
#endif

namespace bw {

namespace {

using namespace UiKit;

constexpr float TopBarHeight = 260.0f;
// Four units less than TopBarHeight, so the reward buttons start just inside the bar's lower edge.
constexpr float RewardsTop = 256.0f;            // the daily bonus and free gold, under the top bar
// Comes to 416, which leaves 160 units for the reward buttons.
constexpr float ListTop = RewardsTop + 160.0f;  // below them
constexpr float ListBottom = 300.0f;            // above the play button
constexpr float RowHeight = 250.0f;
constexpr float ButtonSize = 190.0f;
// Measured between centres: with 190-unit buttons it leaves a gap of 60.
constexpr float ColumnSpacing = 250.0f;
constexpr float StarSize = 62.0f;

// One level button: background, number, lock, three empty and three earned stars.
Level& MakeLevelButton(Engine& engine, GameObject& row, int column, IKeyValueStore& store, MapManager& map) {
  // Gives centres 165, 415, 665 and 915, with 70 units free at both sides of a 1080-unit row. The
  // 1.5 is the middle of four columns, so another number of buttons per row needs a different
  // offset here.
  const float centreX = 540.0f + (static_cast<float>(column) - 1.5f) * ColumnSpacing;
  UiRect& rect =
      AddRect(engine, "LevelButton", row).PlaceFromTopLeft(centreX - ButtonSize * 0.5f, 18, {ButtonSize, ButtonSize});
  UiImage& background = AddImage(rect.Object(), "art/ui/level_button_locked.svg", true);
  auto& button = rect.Object().AddComponent<UiButton>();
  button.DisabledColor = {1, 1, 1, 1};  // the locked art is its own disabled look
  button.PressedScale = 0.9f;

  UiRect& textRect = AddRect(engine, "LevelButtonNumber", rect.Object()).SetAnchors({0, 0.12f}, {1, 0.96f});
  textRect.SizeDelta = {0, 0};
  // Empty until Level::SetLevel writes the number; the size given here is replaced there too.
  UiText& text = AddOutlinedText(textRect.Object(), "", 68);

  UiRect& lockRect = AddRect(engine, "LevelButtonLock", rect.Object()).SetSize({92, 92});
  lockRect.SetPosition({0, 8});
  UiImage& lock = AddImage(lockRect.Object(), "art/ui/icon_lock.svg", false);
  lock.PreserveAspect = true;

  auto& level = rect.Object().AddComponent<Level>();
  // The button has to be set before Level's OnStart runs, since that subscribes to clicks only
  // when it finds one. The store and map are needed by the first SetLevel.
  level._button = &button;
  level._background = &background;
  level._levelText = &text;
  level._lockIcon = &lock;
  level._store = &store;
  level._map = &map;
  UiImage* empties[3] = {};
  UiImage* earned[3] = {};
  for (int i = 0; i < 3; ++i) {
    // An arch under the button: the middle star a little lower.
    const float x = (static_cast<float>(i) - 1.0f) * 60.0f;
    // The outer stars sit at -91 and the middle one at -101, measured from the button's centre.
    // Horizontally they are at -60, 0 and 60, so neighbouring 62-unit stars overlap by 2.
    const float y = -ButtonSize * 0.5f + (i == 1 ? -6.0f : 4.0f);
    // Makes an empty and an earned star at the same place; Level shows one of the two for an open
    // level and neither for a locked one.
    for (int kind = 0; kind < 2; ++kind) {
      UiRect& s = AddRect(engine, std::string(kind == 0 ? "LevelStarEmpty" : "LevelStar") + std::to_string(i + 1),
                          rect.Object())
                      .SetSize({StarSize, StarSize});
      s.SetPosition({x, y});
      UiImage& image = AddImage(s.Object(), kind == 0 ? "art/ui/star_slot.svg" : "art/ui/star.svg", false);
      image.PreserveAspect = true;
      (kind == 0 ? empties : earned)[i] = &image;
    }
  }
  // Kept in left-to-right order, because Level::SetLevel fills the stars from star1 onwards.
  level.star1 = earned[0];
  level.star2 = earned[1];
  level.star3 = earned[2];
  level.star1Empty = empties[0];
  level.star2Empty = empties[1];
  level.star3Empty = empties[2];
  return level;
}

void BuildSettingsPanel(Engine& engine, GameObject& canvas, MapManager& map, Container& services) {
  UiRect& root = AddRect(engine, "MapSettingsPanel", canvas).Stretch();
  AddImage(AddRect(engine, "MapSettingsDim", root.Object()).Stretch().Object(), "art/ui/dim.svg", true);
  MapManager* manager = &map;
  // ShowCloseSettings is a toggle, so from the open panel the back key closes it and brings the
  // level list back.
  root.Object().AddComponent<UiBackHandler>([manager] { manager->ShowCloseSettings(); });

  constexpr float width = 820.0f, height = 1230.0f;
  UiRect& card = AddRect(engine, "MapSettingsCard", root.Object()).SetSize({width, height});
  // The title, switches and buttons below are children of this card, so moving it moves them all
  // together.
  card.SetPosition({0, -15});
  AddPanelArt(engine, card.Object(), width);
  UiRect& ribbon = AddRect(engine, "MapSettingsRibbon", card.Object()).SetAnchor({0.5f, 1});
  ribbon.SetSize({900, 225}).SetPosition({0, 10});
  AddImage(ribbon.Object(), "art/ui/ribbon.svg", false);
  UiRect& title = AddRect(engine, "MapSettingsTitle", ribbon.Object()).SetAnchors({0.15f, 0.3f}, {0.85f, 0.92f});
  title.SizeDelta = {0, 0};
  AddOutlinedText(title.Object(), "Settings", 64, RedDark);
  map._settingsClose = &AddIconButton(engine, "MapSettingsClose", card.Object(), "icon_close", {1, 1}, {-30, -30}, 110);

  // The two switches, each a round icon over its caption.
  auto addSwitch = [&](const std::string& name, const std::string& caption, float left) -> UiButton& {
    UiRect& slot = AddRect(engine, name + "Slot", card.Object()).PlaceFromTopLeft(left, 150, {240, 300});
    // Both switches begin with the sound icon. MapManager::OnStart puts the right sound or music
    // picture on each through SetSwitchFace, using the stored settings.
    UiButton& button = AddIconButton(engine, name, slot.Object(), "icon_sound_on", {0.5f, 1}, {0, -100}, 190);
    UiRect& label = AddRect(engine, name + "Caption", slot.Object()).PlaceFromTopLeft(0, 220, {240, 70});
    AddText(label.Object(), caption, 46, TextDark);
    return button;
  };
  // The slots cover 130 to 370 and 450 to 690, which leaves 130 units at both sides of the
  // 820-unit card.
  map._soundButton = &addSwitch("MapSound", "Sound", 130);
  map._musicButton = &addSwitch("MapMusic", "Music", 450);

  // The switches of a row each: the player's say on analytics, then the comfort settings.
  auto addToggleRow = [&](const std::string& name, const std::string& caption, float top, bool on) -> UiToggle& {
    UiRect& label = AddRect(engine, name + "Caption", card.Object()).PlaceFromTopLeft(70, top, {450, 112});
    AddText(label.Object(), caption, 46, TextDark, TextAlign::Left);
    UiRect& slot = AddRect(engine, name, card.Object()).PlaceFromTopLeft(555, top, {200, 112});
    // The first picture is chosen from the same value as IsOn, so the two agree from the
    // beginning.
    AddImage(slot.Object(), on ? "art/ui/toggle_on.svg" : "art/ui/toggle_off.svg", true);
    auto& toggle = slot.Object().AddComponent<UiToggle>();
    toggle.OnImage = "art/ui/toggle_on.svg";
    toggle.OffImage = "art/ui/toggle_off.svg";
    toggle.IsOn = on;
    return toggle;
  };
  // The true is only a start value; MapManager::OnStart replaces it with the player's saved choice
  // before it listens for changes.
  map._shareUsageToggle = &addToggleRow("MapShareUsageData", "Share usage data", 450, true);
  // These two rows exist only when the scene offers the accessibility settings. Rows are 115 units
  // apart (450, 565, 680), and the buttons below have fixed places, so without the settings that
  // space stays empty.
  if (auto* comfort = services.TryResolve<AccessibilitySettings>()) {
    UiToggle& motion = addToggleRow("MapReducedMotion", "Reduced motion", 565, comfort->ReducedMotion.Value());
    // The row starts from the setting's present value; Bind then receives both the observable and
    // the setter, so changes go through SetReducedMotion rather than into the value directly.
    SettingToggle::Bind(motion, comfort->ReducedMotion, [comfort](bool on) { comfort->SetReducedMotion(on); });
    UiToggle& palette = addToggleRow("MapColorBlind", "Colour-blind palette", 680, comfort->ColorBlindPalette.Value());
    SettingToggle::Bind(palette, comfort->ColorBlindPalette, [comfort](bool on) { comfort->SetColorBlindPalette(on); });
  }

  // With 440 units starting at 190, the button is centred on the 820-unit card; the one below uses
  // the same numbers.
  map._rateButton = &AddButton(engine, "MapRateUs", card.Object(), "orange", "RATE US", 190, 805, 440);
  map._startButton = &AddButton(engine, "MapToStart", card.Object(), "blue", "TITLE SCREEN", 190, 968, 440);

  UiRect& version = AddRect(engine, "MapVersion", card.Object()).PlaceFromTopLeft(60, 1126, {700, 50});
  UiText& versionText = AddText(version.Object(), "", 34, GreyDark);
  versionText.Bold = false;
  // Left empty here: ShowCloseSettings writes the version each time the panel opens.
  map._versionSettingsText = &versionText;

  map.settings = &root.Object();
  // Starts closed. ShowCloseSettings opens the panel only when it finds it inactive, so an active
  // start would make the first press close it.
  root.Object().SetActive(false);
}

}  // namespace

// The order matters: the controller must exist before the list and buttons that refer to it, and
// its part pointers must be filled before its OnStart, which skips any that are still null.
void BuildMapScene(Engine& engine, Scene& scene) {
  Container& services = scene.Services();
  Camera* camera = services.TryResolve<Camera>();
  // Puts the view back at the origin; a scene without a camera is accepted.
  if (camera) camera->SetPosition(Vec2{});

  GameObject& canvas = engine.CreateObject("MapCanvas");
  canvas.AddComponent<UiCanvas>();
  AddImage(AddRect(engine, "MapBackdrop", canvas).Stretch().Object(), "art/ui/backdrop.svg", false);

  // The popup layer and the fader first: the controller finds them in the scene's container.
  PopupService::CreateLayer(engine, scene, camera);
  SceneFader::Create(engine, scene);

  // Resolve is used here and TryResolve for the camera: the level buttons need the store, while
  // the camera is optional.
  IKeyValueStore& store = services.Resolve<IKeyValueStore>();
  auto& map = canvas.AddInjectedComponent<MapManager>(services);
  // Makes the controller available to others through the scene's container.
  services.BindInstance<MapManager>(map);
  map.Version = BRICKWORK_VERSION;

  // The level list, slid sideways as a whole.
  UiRect& levels = AddRect(engine, "MapLevels", canvas).Stretch();
  // ShowLevels moves this parent, so everything under it slides together while the bars and reward
  // buttons, which hang on the canvas, stay put.
  map.allLevels = &levels.Object();
  UiRect& viewport = AddRect(engine, "MapLevelList", levels.Object()).Stretch();
  // Takes 416 units off the top and 300 off the bottom, 716 in all; the next line moves the centre
  // by -58 to match. On a 1920-unit canvas the view is 1204 high and runs from 416 below the top
  // to 300 above the bottom.
  viewport.SizeDelta = {0, -(ListTop + ListBottom)};
  viewport.SetPosition({0, (ListBottom - ListTop) * 0.5f});
  auto& scroll = viewport.Object().AddComponent<UiScrollView>();
  UiRect& content = AddRect(engine, "MapLevelListContent", viewport.Object());
  scroll.SetContent(content);
  auto& list = viewport.Object().AddComponent<RecyclingListView>();
  // The row height and paddings are set before Setup, which is where the list gets its scroll view
  // and row count.
  list.ItemHeight = RowHeight;
  list.TopPadding = 40.0f;
  list.BottomPadding = 40.0f;
  map._levelsScrollView = &list;
  // Fixes the number of buttons for rows built later. RowCount and EntryRow divide by the same
  // field, so it must not change after this point, or rows and levels would no longer match.
  const int perRow = map._numberItemsInRow;
  list.Setup(
      scroll, map.RowCount(),
      [&engine, &store, perRow, mapManager = &map](GameObject& parent) -> GameObject& {
        // The first callback builds a row with blank buttons, the second fills it for an index.
        // Keeping them apart lets the list reuse a row while scrolling without building new
        // buttons.
        GameObject& row = engine.CreateObject("MapRow", &parent);
        row.AddComponent<UiRect>();
        auto& item = row.AddComponent<RowItem>();
        for (int c = 0; c < perRow; ++c)
          item._levelsInRow.push_back(&MakeLevelButton(engine, row, c, store, *mapManager));
        return row;
      },
      [&list](GameObject& row, int index) {
        // Reload gets the list as well as the index; a row without a RowItem is passed over.
        if (auto* item = row.GetComponent<RowItem>()) item->Reload(list, index);
      });

  // The top bar over the list's upper edge.
  UiRect& top = AddRect(engine, "MapTopBar", canvas).SetAnchors({0, 1}, {1, 1}).SetPivot({0.5f, 1});
  // Stretched across the full width by its anchors, so only the height is given; the bottom bar
  // works the same way.
  top.SizeDelta = {0, TopBarHeight};
  AddImage(top.Object(), "art/ui/hud_top.svg", false);
  // The player's gold on the left (a press opens the store), the title between it and the settings.
  BuyCoinsBar& gold = BuyCoinsBar::Create(engine, top.Object(), services, /*listenToGoldChange=*/true);
  // Ends at 380, which leaves 20 units before the title at 400.
  gold.Object().GetComponent<UiRect>()->PlaceFromTopLeft(40, 70, {340, 110});
  UiRect& title = AddRect(engine, "MapTitle", top.Object()).PlaceFromTopLeft(400, 60, {460, 130});
  AddOutlinedText(title.Object(), "BRICKWORK", 72);
  map._settingsButton = &AddIconButton(engine, "MapSettings", top.Object(), "icon_settings", {1, 1}, {-110, -120}, 130);

  // The returning player's rewards side by side under the top bar; the level list steps aside
  // while the daily bonus is up.
  constexpr float rewardsGap = (1080.0f - 2 * MapRewardButton::Width) / 3.0f;
  // Two buttons and three equal gaps fill 1080 units. If a button were 480 wide, the gap would be
  // 40, this one would start at 40 and the free gold at 560.
  DailyBonus& daily = DailyBonus::Create(engine, services, canvas, {rewardsGap, RewardsTop});
  // MapManager::OnStart offers the daily bonus through this pointer, and skips the offer when it
  // is null.
  map._dailyBonus = &daily;
  Ref<MapManager> dailyMap(&map);
  // The meaning is turned round: popup shown means list hidden. The Ref covers a call that comes
  // after the map is gone.
  daily.PopupShown = [dailyMap](bool shown) {
    if (dailyMap) dailyMap->ShowLevels(!shown);
  };
  FreeGoldRv::Create(engine, services, canvas, {2 * rewardsGap + MapRewardButton::Width, RewardsTop});

  // The play button for the current level.
  UiRect& bottom = AddRect(engine, "MapBottom", canvas).SetAnchors({0, 0}, {1, 0}).SetPivot({0.5f, 0});
  bottom.SizeDelta = {0, ListBottom};
  // 640 units starting at 220 centre the button on a 1080-unit screen. "LEVEL 1" stands until
  // MapManager::OnStart writes the real level.
  UiButton& play = AddButton(engine, "MapPlay", bottom.Object(), "green", "LEVEL 1", 220, 40, 640);
  map._playButton = &play;
  map._playButtonText = ButtonLabel(play);
  // The tasks button in the corner beside it; the level list steps aside while its popup is up.
  TasksIconView& tasks = TasksIconView::Create(engine, services, bottom.Object(), {112, 118});
  Ref<MapManager> mapRef(&map);
  tasks.PopupShown = [mapRef](bool shown) {
    if (mapRef) mapRef->ShowLevels(!shown);
  };

  // The special offer's button in the other corner, shown once the run's offer is ready.
  if (services.TryResolve<SpecialOfferService>()) {
    SpecialOfferViewController& offer =
        SpecialOfferViewController::Create(engine, services, bottom.Object(), {112, 118}, &gold);
    offer.PopupShown = [mapRef](bool shown) {
      if (mapRef) mapRef->ShowLevels(!shown);
    };
  }

  // Fills in the settings, close, rate and start-screen pointers that MapManager::OnStart
  // subscribes to, so it belongs in this build step and cannot wait for the first opening.
  BuildSettingsPanel(engine, canvas, map, services);

  // The back key with no popup up asks whether to leave the game.
  ExitPopup& exit = ExitPopup::Create(engine, scene);
  exit.Scene = ExitPopup::ExitScene;
  Ref<MapManager> manager(&map);
  // Passes the state on unchanged, unlike the PopupShown callbacks above: here true already means
  // the list is to be shown.
  exit.ShowLevels = [manager](bool state) {
    if (manager) manager->ShowLevels(state);
  };
}

}  // namespace bw
