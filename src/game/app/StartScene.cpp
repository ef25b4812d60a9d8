/*
 * Builds the start screen as one canvas with two full-size layers, the loading view and the logo
 * screen above it, then creates the object whose StartMenu drives them. While the logo shows, the
 * view starts inactive, and StartMenu activates it a frame later. StartMenu is also handed the
 * bar's fill and the percent text, which it updates as loading runs. Nothing here keeps state
 * between calls.
 */
#include "game/app/StartScene.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/app/IOffersReady.h"
#include "game/app/LogoScript.h"
#include "game/app/StartMenu.h"
#include "game/boosters/IBoosterSystem.h"
#include "game/economy/IGameEconomyService.h"
#include "game/economy/IGoldSystem.h"
#include "game/live/FetchEconomy.h"
#include "game/live/RemoteManager.h"
#include "game/ui/SceneFader.h"
#include "game/ui/UiKit.h"
#include "platform/DisplaySettings.h"
#include "platform/IKeyValueStore.h"
#include "platform/ILocalNotifications.h"
#include "platform/IReachability.h"

namespace bw {
namespace {

using namespace UiKit;

constexpr const char* LogoArt = "art/ui/logo.svg";
constexpr float LogoArtWidth = 1000.0f, LogoArtHeight = 760.0f;
// Measured from the top of the art, 445 of 760 units down, about 0.586.
constexpr float TitleBandCentre = 445.0f / LogoArtHeight;  // the band the art keeps clear for the title
constexpr Color TaglineColour{0xc9 / 255.0f, 0xc3 / 255.0f, 0xff / 255.0f, 1.0f};   // star_faint
constexpr Color LogoBackground{0x1e / 255.0f, 0x1a / 255.0f, 0x4f / 255.0f, 1.0f};  // sky_indigo

// The logo art with the game's title over its clear band, centred at `centreY` from the
// middle of the parent.
void AddLogo(Engine& engine, const std::string& name, GameObject& parent, float width, float centreY) {
  // Keeps the art's proportions: a width of 900 gives a height of 684.
  const float height = width * LogoArtHeight / LogoArtWidth;
  UiRect& logo = AddRect(engine, name, parent).SetSize({width, height}).SetPosition({0.0f, centreY});
  AddImage(logo.Object(), LogoArt, false).PreserveAspect = true;
  // Anchors count from the bottom, so the band's centre is flipped to about 0.414. As a child of
  // the logo, the title stays on the band at both sizes used below.
  UiRect& title = AddRect(engine, name + "Title", logo.Object())
                      .SetAnchor({0.5f, 1.0f - TitleBandCentre})
                      .SetSize({width, width * 0.2f});
  UiText& text = AddOutlinedText(title.Object(), "Brickwork", width * 0.19f);
  text.Color = GoldLight;
}

}  // namespace

void BuildStartScene(Engine& engine, Scene& scene) {
  Container& services = scene.Services();
  GameObject& canvas = engine.CreateObject("StartCanvas");
  canvas.AddComponent<UiCanvas>();

  // The loading screen: the night sky, the logo, and the bar near the bottom.
  UiRect& view = AddRect(engine, "StartView", canvas).Stretch();
  AddImage(AddRect(engine, "StartBackdrop", view.Object()).Stretch().Object(), "art/ui/backdrop.svg", true);
  AddLogo(engine, "StartLogo", view.Object(), 900.0f, 300.0f);
  // The logo above reaches down to 300 - 342 = -42 and this box starts at -120, so the two do not
  // touch.
  UiRect& tagline = AddRect(engine, "StartTagline", view.Object()).SetSize({900, 80}).SetPosition({0, -160});
  AddText(tagline.Object(), "Bounce the ball, break the bricks!", 50, TaglineColour).Bold = false;

  UiRect& bar =
      AddRect(engine, "LoadingBar", view.Object()).SetAnchor({0.5f, 0.0f}).SetSize({760, 57}).SetPosition({0, 360});
  AddImage(bar.Object(), "art/ui/slider_track.svg", false);
  UiImage& fill =
      AddImage(AddRect(engine, "LoadingFill", bar.Object()).Stretch().Object(), "art/ui/slider_fill.svg", false);
  // FillAmount runs 0 to 1 and is what StartMenu tweens; the percent text is derived from it, so
  // 0.42 reads "42%".
  fill.FillMethod = FillMethod::Horizontal;
  fill.FillAmount = 0.0f;
  // The label and the percent hang from the bar's top corners with their pivots at their own
  // bottom edge, so both sit 14 above it. Their widths and margins, 10 + 500 + 240 + 10, add up to
  // the bar's 760, so they meet without overlapping.
  UiRect& label = AddRect(engine, "LoadingLabel", bar.Object())
                      .SetAnchor({0.0f, 1.0f})
                      .SetPivot({0.0f, 0.0f})
                      .SetSize({500, 70})
                      .SetPosition({10, 14});
  AddOutlinedText(label.Object(), "Loading...", 46, OutlineDark, TextAlign::Left);
  UiRect& percent = AddRect(engine, "LoadingPercent", bar.Object())
                        .SetAnchor({1.0f, 1.0f})
                        .SetPivot({1.0f, 0.0f})
                        .SetSize({240, 70})
                        .SetPosition({-10, 14});
  UiText& percentText = AddOutlinedText(percent.Object(), "0%", 46, OutlineDark, TextAlign::Right);

  // The logo over everything, the first time in a run.
  UiRect& logoScreen = AddRect(engine, "Logo", canvas).Stretch();
  AddImage(logoScreen.Object(), "", true).Color = LogoBackground;  // also keeps taps off the screen below
  AddLogo(engine, "LogoArt", logoScreen.Object(), 960.0f, 60.0f);
  logoScreen.Object().AddComponent<LogoScript>();
  // Read only after LogoScript is attached, so that a logo it has already switched off counts as
  // not shown and the view starts visible.
  const bool logoShown = logoScreen.Object().ActiveSelf();
  view.Object().SetActive(!logoShown);

  // The remote configuration: fetched once per run while the bar fills, applied to the economy.
  RemoteManager::Create(engine, services);
  FetchEconomy::Create(engine, services);

  // The menu has its own object outside the view, because it is what activates the view.
  GameObject& controller = engine.CreateObject("StartMenu");
  auto& menu = controller.AddInjectedComponent<StartMenu>(services);
  // These must be set before the menu's OnStart, which starts the fill at once and, without a bar,
  // changes scene straight away.
  menu.View = &view.Object();
  menu.LoadingFill = &fill;
  menu.LoadingPercent = &percentText;
  // Null without an offer service; then only the slow fill ends the loading.
  menu.SpecialOffers = services.TryResolve<IOffersReady>();

  SceneFader::Create(engine, scene, /*startDark=*/false);
}

}  // namespace bw
