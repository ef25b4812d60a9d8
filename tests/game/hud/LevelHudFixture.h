#pragma once
// The whole game (real engine, Box2D, SQLite in a temporary folder) opened on the level scene
// with a small board of our own, for the interface, the continue offer and the rating prompt.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiRect.h"
#include "game/app/GameApp.h"
#include "game/economy/GameEconomy.h"
#include "game/economy/IGameEconomyService.h"
#include "game/economy/IGoldSystem.h"
#include "game/hud/UiManager.h"
#include "game/level/GameManager.h"
#include "game/level/GameStateController.h"
#include "game/level/LevelTestBoards.h"
#include "game/level/LevelsManager.h"
#include "game/popups/PopupService.h"
#include "platform/SqliteKeyValueStore.h"

namespace bw::test {

class LevelHudTest : public ::testing::Test {
 protected:
  static constexpr float Dt = 0.01f;

  void SetUp() override {
    _dir = std::filesystem::temp_directory_path() / ("brickwork-hud-" + std::to_string(::getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(_dir);
  }
  void TearDown() override {
    _app.reset();
    std::filesystem::remove_all(_dir);
  }

  // Four bricks on the top row; targets 100 / 200 / 300 unless given.
  static LevelData SmallBoard(int moves = 30, int t1 = 100, int t2 = 200, int t3 = 300) {
    LevelData d = Board(4, {1, 1, 1, 1}, moves);
    d.Target1 = t1;
    d.Target2 = t2;
    d.Target3 = t3;
    return d;
  }

  // A returning player at `level` (with `gold`), the level scene built on `data`, the ball on
  // the paddle. prepare may write more keys first.
  void Open(int level, const LevelData& data, int gold = 0, const std::function<void(IKeyValueStore&)>& prepare = {}) {
    {
      auto opened = SqliteKeyValueStore::Open(_dir);
      ASSERT_TRUE(opened.Store);
      opened.Store->SetInt("CurrentLevel", level);
      opened.Store->SetInt("LastLevel", level);
      opened.Store->SetInt("Gold", gold);
      if (prepare) prepare(*opened.Store);
    }
    GameAppOptions options;
    options.SaveDir = _dir;
    options.StartScene = "Game";
    _app = std::make_unique<GameApp>(std::move(options));
    Engine& engine = _app->GetEngine();
    engine.RegisterScene("Map", [](Engine&, Scene&) {});
    Levels()->PresetLevel(data);
    Levels()->doAnimationCreateBrick = false;
    WaitForBallOnPaddle();
  }
  void WaitForBallOnPaddle() {
    RunUntil([this] { return Game() && Game()->CurrentGameState.Value() == GameState::Start; }, 6.0f);
    ASSERT_TRUE(Game());
    ASSERT_EQ(Game()->CurrentGameState.Value(), GameState::Start);
  }
  void Frame() { _app->GetEngine().Frame(Dt); }
  void Run(float seconds) {
    for (float t = 0.0f; t < seconds; t += Dt) Frame();
  }
  template <class F>
  void RunUntil(F done, float maxSeconds) {
    for (float t = 0.0f; t < maxSeconds && !done(); t += Dt) Frame();
  }
  void Launch() {
    const Vec2 at = _app->MainCamera().WorldToScreen({0.0f, -2.0f});
    _app->GetInput().QueuePointer(PointerPhase::Down, at);
    _app->GetInput().QueuePointer(PointerPhase::Up, at);
    Frame();
    ASSERT_EQ(Game()->CurrentGameState.Value(), GameState::Playing);
  }
  void BackKey() {
    _app->GetInput().QueueBack();
    Frame();
  }
  // Played, then every brick cleared at once with this score; waits for the win screen's state.
  void WinWithScore(int score) {
    Launch();
    Game()->Score = score;
    Game()->bricksNumber = 0;
    RunUntil([this] { return Game()->CurrentGameState.Value() == GameState::Won; }, 10.0f);
    ASSERT_EQ(Game()->CurrentGameState.Value(), GameState::Won);
  }
  void LoseByMoves() {
    Launch();
    Levels()->LimitLevel = -1;
    Frame();
    ASSERT_EQ(Game()->CurrentGameState.Value(), GameState::Lose);
  }
  void LoseLastBall(int movesLeft, float playedSeconds) {
    Launch();
    Levels()->LimitLevel = movesLeft;
    Game()->TimeGameplay = playedSeconds;
    ASSERT_TRUE(Game()->CurrentBall());
    Game()->FloorCollider(*Game()->CurrentBall());
    ASSERT_EQ(Game()->CurrentGameState.Value(), GameState::Lose);
  }

  // The view of a popup class (null when none is up); WaitForView also runs its first frame,
  // where its buttons are wired.
  template <class T>
  T* OpenView() {
    for (const auto& o : _app->GetEngine().Objects())
      if (!o->IsDestroyed())
        if (T* view = o->GetComponent<T>(); view && !view->IsClosing()) return view;
    return nullptr;
  }
  template <class T>
  T* WaitForView(float maxSeconds = 2.0f) {
    RunUntil([this] { return OpenView<T>() != nullptr; }, maxSeconds);
    if (OpenView<T>()) Frame();
    return OpenView<T>();
  }

  GameManager* Game() { return _app->GetEngine().CurrentScene().Services().TryResolve<GameManager>(); }
  LevelsManager* Levels() { return _app->GetEngine().CurrentScene().Services().TryResolve<LevelsManager>(); }
  UiManager& Ui() {
    GameObject* o = _app->GetEngine().Find("LevelInterface");
    EXPECT_TRUE(o);
    return *o->GetComponent<UiManager>();
  }
  PopupService& Popups() { return _app->GetEngine().CurrentScene().Services().Resolve<PopupService>(); }
  IKeyValueStore& Store() { return _app->Store(); }
  GameStateController& Switches() { return _app->GetEngine().ProjectContainer().Resolve<GameStateController>(); }
  IGoldSystem& Gold() { return _app->GetEngine().ProjectContainer().Resolve<IGoldSystem>(); }
  GameEconomy& Economy() {
    return *_app->GetEngine().ProjectContainer().Resolve<IGameEconomyService>().GetEconomy<GameEconomy>();
  }
  std::string SceneName() { return _app->GetEngine().CurrentScene().Name(); }
  // Where a UI object is on the device screen (pixels, y down); empty when there is none.
  RectF Rect(const std::string& name) {
    GameObject* o = _app->GetEngine().Find(name);
    auto* rect = o ? o->GetComponent<UiRect>() : nullptr;
    return rect ? rect->ScreenRect() : RectF{};
  }

  std::filesystem::path _dir;
  std::unique_ptr<GameApp> _app;
};

}  // namespace bw::test
