#include "game/level/LevelScene.h"

#include <cassert>
#include <memory>

#include "engine/BoxCollider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SignalBus.h"
#include "engine/SpriteRenderer.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiCanvas.h"
#include "game/boosters/BoostersInGameController.h"
#include "game/boosters/IBoosterSystem.h"
#include "game/economy/IGameEconomyService.h"
#include "game/economy/IGoldSystem.h"
#include "game/hud/UiManager.h"
#include "game/level/BallSafeArea.h"
#include "game/level/BoardShake.h"
#include "game/level/BonusChancesAdapter.h"
#include "game/level/BonusManager.h"
#include "game/level/Floor.h"
#include "game/level/GameFxController.h"
#include "game/level/GameInstaller.h"
#include "game/level/GameManager.h"
#include "game/level/HandleBallCollider.h"
#include "game/level/IBonusManager.h"
#include "game/level/InputDetect.h"
#include "game/level/LaunchHint.h"
#include "game/level/LevelScreenLayout.h"
#include "game/level/LevelSignals.h"
#include "game/level/LevelsManager.h"
#include "game/level/LimitScreenMove.h"
#include "game/level/MessageBanner.h"
#include "game/level/PaddleScript.h"
#include "game/level/PaddlesSetsManager.h"
#include "game/level/ScorePopups.h"
#include "game/popups/PopupService.h"
#include "game/popups/PopupTemplates.h"
#include "game/popups/PopupsSettings.h"
#include "game/store/BuyCoinsBar.h"
#include "game/store/LevelGoldBar.h"
#include "game/ui/SceneFader.h"
#include "platform/IKeyValueStore.h"

namespace bw {
namespace {

constexpr float CameraHalfHeight = LevelSceneLayout::CameraHalfHeight;
constexpr float PaddleY = LevelSceneLayout::PaddleY;
constexpr float FloorTop = -5.0f;  // the bottom edge of the screen
constexpr float FloorHeight = 1.0f;
constexpr float FloorWidth = 40.0f;  // wider than any screen
constexpr float BoardStartY = LevelSceneLayout::BoardStartY;
constexpr const char* BackdropImage = "art/ui/backdrop.svg";

}  // namespace

void BuildLevelScene(Engine& engine, Scene& scene) {
  Container& services = scene.Services();
  Camera* camera = services.TryResolve<Camera>();
  assert(camera && "the level scene needs a Camera in the project container");
  camera->SetHalfHeight(CameraHalfHeight);
  camera->SetPosition(Vec2{});
  scene.CameraHalfHeight = CameraHalfHeight;

  // The level's own services: its signals, bonus drops, break effects, ball contacts.
  GameInstaller::Install(engine, services);

  // Backdrop: the night sky over the whole camera, behind everything.
  GameObject& backdrop = engine.CreateObject("Backdrop");
  auto& sky = backdrop.AddComponent<SpriteRenderer>(
      BackdropImage, Vec2{2.0f * camera->HalfWidth() + 0.2f, 2.0f * CameraHalfHeight + 0.2f});
  sky.SetSortingOrder(-100);

  // The level's rules and its board, bound in the scene: the paddle, the floor, the balls, the
  // collision handler, the boosters and the interface are handed them.
  GameObject& managers = engine.CreateObject("LevelManagers");
  auto& texts = managers.AddComponent<ScorePopups>();
  auto& levels = managers.AddInjectedComponent<LevelsManager>(services, services);
  services.BindInstance<LevelsManager>(levels);
  GameObject& input = engine.CreateObject("InputDetect");
  services.BindInstance<InputDetect>(input.AddInjectedComponent<InputDetect>(services));
  GameObject& setsObject = engine.CreateObject("PaddlesSetsManager");
  PaddlesSetsManager& sets = setsObject.AddInjectedComponent<PaddlesSetsManager>(services);
  services.BindInstance<PaddlesSetsManager>(sets);
  auto& game = managers.AddInjectedComponent<GameManager>(services, services);
  services.BindInstance<GameManager>(game);
  game.ScoreTexts = &texts;

  // Walls, then the paddle between their limits.
  LimitScreenMove& walls = LimitScreenMove::Create(engine, services);
  walls.Fit();
  assert(walls.LeftLimit() && walls.RightLimit() && "the walls must carry their Limit markers");
  const std::string paddleImage = sets.Configurations().GetPaddleConfiguration(0).PaddleSprite;
  PaddleScript& paddle =
      PaddleScript::Create(engine, services, Vec2{0.0f, PaddleY}, *walls.LeftLimit(), *walls.RightLimit(), paddleImage);
  sets.SetPaddleScript(&paddle);
  game.Paddle = &paddle.Object();

  BallSafeArea::Create(engine, *camera, LimitScreenMove::WallThickness);
  // The first levels' hint over the launch area (the rules hide it from "LastLevel" 3 on).
  game.TutorialFinger = &LaunchHint::Create(engine, services, PaddleY).Object();

  GameObject& floor = engine.CreateObject("Floor");
  floor.SetPosition(Vec2{0.0f, FloorTop - FloorHeight * 0.5f});
  auto& floorBox = floor.AddComponent<BoxCollider>(Vec2{FloorWidth, FloorHeight});
  floorBox.SetTrigger(true);  // balls and missed bonuses sink into it, nothing bounces
  floor.AddComponent<Floor>(game);

  // Bricks are made at their world places, then the board is moved to its height rule's y:
  // starting it this high lowers the whole board by the difference, so its top row sits more
  // than a ball's width under the top wall.
  GameObject& board = engine.CreateObject("Board");
  board.SetLocalPosition(Vec2{0.0f, BoardStartY});
  levels.ParentBrick = &board;
  services.BindInstance<BoardShake>(board.AddComponent<BoardShake>());  // bombs shake it
  MessageBanner& banner = MessageBanner::Create(engine);
  services.BindInstance<MessageBanner>(banner);  // booster news
  LevelScreenLayout::Parts layout;
  layout.Banner = &banner;

  // The in-level booster buttons, when the game's inventory and wallet are there.
  if (services.HasBinding<IBoosterSystem>() && services.HasBinding<IGoldSystem>())
    layout.Boosters = &BoostersInGameController::Create(engine, services);

  // The interface, its popups and the fade, when the game's popups and economy are there
  // (bare level tests have none: the controller then applies caught bonuses at once).
  if (services.HasBinding<PopupsSettings>() && services.HasBinding<PopupTemplates>() &&
      services.HasBinding<IGameEconomyService>() && services.HasBinding<IGoldSystem>()) {
    PopupService::CreateLayer(engine, scene, camera);
    SceneFader::Create(engine, scene);
    UiManager::Create(engine, services);
    if (BuyCoinsBar* gold = LevelGoldBar::Create(engine, services).Bar()) layout.GoldBar = &gold->Object();
  }

  // Every canvas of the level keeps its layout on wide screens; then the buttons go around
  // the board once it is built.
  for (const char* name : {"LevelInterface", "BoostersInGame", "MessageBanner", "LevelGoldBarCanvas"})
    if (GameObject* o = engine.Find(name))
      if (auto* canvas = o->GetComponent<UiCanvas>()) LevelScreenLayout::FitCanvas(*canvas, camera->GetScreen());
  LevelScreenLayout::Create(engine, services, layout);
}

}  // namespace bw
