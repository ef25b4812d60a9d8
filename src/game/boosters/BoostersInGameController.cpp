/*
 * Runs the in-level booster buttons from click to effect. A click passes the state and spacing
 * checks in OnClickBooster, is paid for in TryToPurchaseBooster, and then RunEffect starts the
 * aim, bombs or rocket and AddScore gives the bonus. Boosters chosen before the level enter at
 * RunEffect through ApplyPreLevel, without a second payment. Game state changes show and hide the
 * button panel, with _panelShown as the guard against repeated calls. Bombs and rockets pick their
 * bricks through RandomTargetIndex, and their later steps run in tween callbacks and named
 * Invokes.
 */
#include "game/boosters/BoostersInGameController.h"
#include "game/app/PlayerProgress.h"
#include "game/live/AnalyticsManager.h"

#include <string>

#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Lifetime.h"
#include "engine/Log.h"
#include "engine/PhysicsWorld.h"
#include "engine/SpriteRenderer.h"
#include "engine/Tweens.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "game/boosters/BoosterInGameView.h"
#include "game/level/BlockBase.h"
#include "game/level/BoardShake.h"
#include "game/level/EnumNames.h"
#include "game/level/GameFxController.h"
#include "game/level/GameManager.h"
#include "game/level/LevelsManager.h"
#include "game/level/MessageBanner.h"
#include "game/popups/IPopupService.h"
#include "game/sound/SoundManager.h"
#include "game/store/InAppPurchasePopup.h"

namespace bw {

namespace {

constexpr float ButtonSize = 150.0f;     // reference units (the canvas is 1080 wide)
constexpr float ButtonSpacing = 175.0f;  // reference units between button centres
constexpr float PanelHideSeconds = 0.2f;
// Bounds the random search in RandomTargetIndex, which would otherwise never end on a board with
// no suitable brick.
constexpr int MaxRandomDraws = 500;
constexpr const char* RocketImage = "art/boosters/rocket_strike.svg";
constexpr const char* FingerImage = "art/boosters/tutorial_finger.svg";
// Stored as 0 or absent until a rocket is used while the finger is shown, then as 1.
constexpr const char* TutorialKey = "BoosterTutorial";
constexpr float FingerDelay = 0.7f;  // seconds after the first frame

}  // namespace

BoostersInGameController::BoostersInGameController(IBoosterSystem& boosterSystem, IGoldSystem& goldSystem,
                                                   IKeyValueStore& store, Camera& camera, Container& sceneServices)
    : _boosterSystem(boosterSystem),
      _sceneServices(sceneServices),
      _goldSystem(goldSystem),
      _store(store),
      _camera(camera) {
  // These collaborators are optional: TryResolve may give null, so the code tests each pointer
  // before use. They are looked up here once, so they have to be in the scene container before the
  // controller is created.
  _gameFxController = sceneServices.TryResolve<GameFxController>();
  _sound = sceneServices.TryResolve<SoundManager>();
  _game = sceneServices.TryResolve<GameManager>();
  _levels = sceneServices.TryResolve<LevelsManager>();
  _messageController = sceneServices.TryResolve<MessageBanner>();
  _boardShake = sceneServices.TryResolve<BoardShake>();
}

BoostersInGameController& BoostersInGameController::Create(Engine& engine, Container& sceneServices) {
  GameObject& canvas = engine.CreateObject("BoostersInGame");
  canvas.AddComponent<UiCanvas>();
  // The container is passed twice: first as the source of the injected dependencies, then as the
  // constructor's own last argument.
  auto& controller = canvas.AddInjectedComponent<BoostersInGameController>(sceneServices, sceneServices);

  // A column at the right edge, above the paddle's reach.
  GameObject& panel = engine.CreateObject("BoostersPanel", &canvas);
  panel.AddComponent<UiRect>()
      .SetAnchor({1.0f, 0.0f})
      .SetPivot({1.0f, 0.0f})
      .SetPosition({-24.0f, 330.0f})
      .SetSize({ButtonSize, 3.0f * ButtonSpacing});
  controller._content = &panel;
  const BoosterType kinds[] = {BoosterType::Aim, BoosterType::Bomb, BoosterType::Rocket};
  BoosterInGameView* views[3] = {};
  for (int i = 0; i < 3; ++i) {
    // Centres the column on the panel: indices 0, 1 and 2 give y = -175, 0 and 175, so Aim is at
    // the bottom and Rocket at the top.
    const float y = (static_cast<float>(i) - 1.0f) * ButtonSpacing;
    views[i] = &BoosterInGameView::Create(engine, sceneServices, panel, kinds[i], Vec2{0.0f, y}, ButtonSize);
  }
  controller._aimButton = views[0];
  controller._bombButton = views[1];
  controller._rocketButton = views[2];

  // The rocket tutorial's hand, pointing at the rocket button from its left.
  GameObject& finger = engine.CreateObject("RocketTutorialFinger", &panel);
  finger.AddComponent<UiRect>()
      .SetPosition({-ButtonSize, ButtonSpacing})
      .SetSize({ButtonSize * 0.8f, ButtonSize * 0.8f});
  auto& hand = finger.AddComponent<UiImage>();
  hand.Image = FingerImage;
  // The hand is only a pointer and must not take clicks itself.
  hand.RaycastTarget = false;
  finger.SetActive(false);
  controller._rocketTutorialFinger = &finger;
  panel.SetActive(false);  // shown when the ball waits on the paddle
  return controller;
}

// Gives null for any other kind, and also before Create has set the buttons, so callers test the
// result.
BoosterInGameView* BoostersInGameController::View(BoosterType boosterType) const {
  switch (boosterType) {
    case BoosterType::Aim:
      return _aimButton;
    case BoosterType::Bomb:
      return _bombButton;
    case BoosterType::Rocket:
      return _rocketButton;
    default:
      return nullptr;
  }
}

// The first level number that passes is 3. ShowPanel and HidePanel both depend on this, so below
// it the panel stays inactive as Create left it.
bool BoostersInGameController::BoostersEnabled() const { return PlayerProgress(_store).LastLevel() > 2; }

void BoostersInGameController::OnStart() {
  for (BoosterInGameView* view : {_aimButton, _bombButton, _rocketButton}) {
    if (view) _subscriptions += view->OnClickBooster.Subscribe([this](BoosterInGameView* v) { OnClickBooster(v); });
  }
  if (GameManager* game = _game) {
    _subscriptions += game->CurrentGameState.Subscribe([this](const GameState& s) { OnGameStateChange(s); });
  }
  // The rocket tutorial: from level 3, and only until level 4, once per device.
  const int lastLevel = PlayerProgress(_store).LastLevel();
  if (_rocketTutorialFinger) _rocketTutorialFinger->SetActive(false);
  // Passes for a last level of 3 or 4 while the key is unset. Until the delayed call shows the
  // finger, a rocket click is paid for as usual.
  if (lastLevel > 2 && lastLevel <= 4 && _store.GetInt(TutorialKey, 0) == 0) {
    Invoke("RocketTutorial", FingerDelay, [this] {
      if (_rocketTutorialFinger) _rocketTutorialFinger->SetActive(true);
    });
  }
  ApplyPreLevelBoosters();
}

bool BoostersInGameController::RocketTutorialShown() const {
  return _rocketTutorialFinger && _rocketTutorialFinger->ActiveSelf();
}

// This clock exists for the click spacing in OnClickBooster; it advances with the frame time
// passed in.
void BoostersInGameController::OnUpdate(float dt) { _time += dt; }

void BoostersInGameController::OnDestroyed() { _subscriptions.Clear(); }

// The effects are delayed rather than run inside OnStart. Each kind has its own Invoke name, and
// the else-if chain lets at most one be scheduled per level.
void BoostersInGameController::ApplyPreLevelBoosters() {
  // Only the first switched-on kind in this order; another stays on for a later level.
  if (_boosterSystem.IsBoosterActive(BoosterType::Aim)) {
    Invoke("PreLevelAim", 0.2f, [this] { ApplyPreLevel(BoosterType::Aim); });
  } else if (_boosterSystem.IsBoosterActive(BoosterType::Bomb)) {
    Invoke("PreLevelBomb", 0.85f, [this] { ApplyPreLevel(BoosterType::Bomb); });
  } else if (_boosterSystem.IsBoosterActive(BoosterType::Rocket)) {
    Invoke("PreLevelRocket", 0.85f, [this] { ApplyPreLevel(BoosterType::Rocket); });
  }
}

void BoostersInGameController::ApplyPreLevel(BoosterType boosterType) {
  // The booster was taken from the inventory when it was switched on.
  _boosterSystem.ActiveBooster(boosterType, false);
  // Goes straight to the effect instead of through ClickBooster, which would charge for the
  // booster again.
  RunEffect(boosterType);
  switch (boosterType) {
    case BoosterType::Aim:
      ShowMessageBoosterActivate("Active aim");
      break;
    case BoosterType::Bomb:
      ShowMessageBoosterActivate("Active bombs");
      break;
    default:
      ShowMessageBoosterActivate("Active rocket");
      break;
  }
  AddScore(boosterType);
}

void BoostersInGameController::ShowMessageBoosterActivate(const std::string& message) {
  Log::Info("Banner: {}", message);
  if (_messageController) _messageController->ShowMessage("", message, false);
}

void BoostersInGameController::OnGameStateChange(GameState state) {
  switch (state) {
    case GameState::Playing:
      HidePanel();
      break;
    case GameState::Again:
    case GameState::PreStart:
      // A new attempt starts with an empty list. GameState::Start leaves the list alone, so a
      // booster used in PreStart is still in it when the ball waits on the paddle.
      UsedBoosters.clear();
      ShowPanel();
      break;
    case GameState::Start:
      ShowPanel();
      break;
    default:
      break;
  }
}

// Does nothing when the panel is already up, so moving from PreStart to Start neither replays the
// animation nor refreshes the buttons.
void BoostersInGameController::ShowPanel() {
  if (!BoostersEnabled() || _panelShown || !_content) return;
  _panelShown = true;
  // A hide may still be waiting to switch the panel off; cancelling it keeps the reopened panel
  // active.
  CancelInvoke("HidePanel");
  _content->SetActive(true);
  // It grows to its size on this screen without overshooting it, so it never covers the board.
  _content->SetLocalScale(0.6f * PanelScale);
  // The previous scale tween has to stop first, or a running hide would keep pulling the scale
  // toward 0 against this one.
  _panelTween.Kill();
  _panelTween = Tweens::Scale(*_content, PanelScale, 0.25f).SetEase(Ease::OutCubic);
  GameManager* game = _game;
  // Sets the lock both ways: the button stays locked while an aim is still active and is freed
  // again once it is not.
  if (_aimButton) _aimButton->LockInput(game && game->IsAimActive());
  for (BoosterInGameView* view : {_aimButton, _bombButton, _rocketButton})
    if (view) view->Setup();
}

// A visible panel glides to the new scale and a hidden one takes it at once. The value is kept in
// PanelScale, from which ShowPanel derives both ends of its animation: at 1.0 it grows from 0.6 to
// 1.0.
void BoostersInGameController::SetPanelScale(float scale) {
  PanelScale = scale;
  if (!_content) return;
  if (_panelShown) {
    _panelTween.Kill();
    _panelTween = Tweens::Scale(*_content, scale, 0.25f).SetEase(Ease::OutCubic);
  } else {
    _content->SetLocalScale(scale);
  }
}

void BoostersInGameController::HidePanel() {
  if (!BoostersEnabled() || !_panelShown || !_content) return;
  _panelShown = false;
  _panelTween.Kill();
  _panelTween = Tweens::Scale(*_content, 0.0f, PanelHideSeconds).SetEase(Ease::InBack);
  // The object is switched off only after the same 0.2 seconds as the shrink, so the animation can
  // be seen. The flag is tested again in case the panel was reopened meanwhile.
  Invoke("HidePanel", PanelHideSeconds, [this] {
    if (!_panelShown) _content->SetActive(false);
  });
}

void BoostersInGameController::OnClickBooster(BoosterInGameView* view) {
  GameManager* game = _game;
  if (!view || !game) return;
  const GameState state = game->CurrentGameState.Value();
  // Boosters can be used only before the ball is in play; clicks that arrive while the panel is
  // shrinking after Playing begins are dropped here.
  if (state != GameState::Start && state != GameState::PreStart) return;
  if (_time - _lastClick < ClickSpacingSeconds) return;
  // Set before the payment is tried, so a refused click also starts the waiting time and a quick
  // double tap cannot pay twice.
  _lastClick = _time;
  ClickBooster(view->Type);
}

// Payment comes first, because a refusal must leave the board and the score untouched. The button
// is refreshed right after it, since using the last owned booster switches it from the count to
// the price.
void BoostersInGameController::ClickBooster(BoosterType boosterType) {
  if (!TryToPurchaseBooster(boosterType)) {
    // Too little gold: the gold tab of the store; nothing else happens.
    if (auto* popups = _sceneServices.TryResolve<IPopupService>()) {
      popups->OpenPopup<InAppPurchasePopup>(
          PopupType::InAppPurchase, [](InAppPurchasePopup& store) { store.Setup("BoostersInGame", StoreType::Gold); });
    } else {
      Log::Error("No popup service to open the store from the level's boosters");
    }
    return;
  }
  if (BoosterInGameView* view = View(boosterType)) view->Setup();
  RunEffect(boosterType);
  AddScore(boosterType);
}

bool BoostersInGameController::TryToPurchaseBooster(BoosterType boosterType) {
  // This test relies on the finger still being active; UseRocket hides it afterwards, which ends
  // the free use.
  if (boosterType == BoosterType::Rocket && RocketTutorialShown()) return true;  // the tutorial's rocket is free
  const BoosterPayment payment = _boosterSystem.PayForUse(boosterType, _goldSystem);
  // Only gold payments are reported as purchases; spending an owned booster is not one.
  if (payment == BoosterPayment::WithGold) {
    if (AnalyticsManager* analytics = AnalyticsManager::Instance())
      analytics->SendBoosterPurchase(boosterType, _boosterSystem.GetPriceBooster(boosterType));
  }
  return payment != BoosterPayment::Refused;
}

void BoostersInGameController::SendUsedBooster(BoosterType boosterType) {
  AnalyticsManager* analytics = AnalyticsManager::Instance();
  if (analytics && _levels) analytics->SendUsedBooster(_levels->LevelNumber, boosterType);
}

void BoostersInGameController::RunEffect(BoosterType boosterType) {
  switch (boosterType) {
    case BoosterType::Aim:
      UseAim();
      break;
    case BoosterType::Bomb:
      UseBombs();
      break;
    case BoosterType::Rocket:
      UseRocket();
      break;
    default:
      break;
  }
}

void BoostersInGameController::UseAim() {
  if (GameManager* game = _game) game->ActiveAim();
  // Blocks a second aim while this one is active. ShowPanel lifts the lock when the game reports
  // that the aim has ended.
  if (_aimButton) _aimButton->LockInput(true);
  UsedBoosters.push_back(BoosterType::Aim);
  SendUsedBooster(BoosterType::Aim);
  if (GameManager* game = _game) game->InLevelUsedBoosters.push_back(BoosterType::Aim);
}

void BoostersInGameController::UseBombs() {
  FlyBomb(0.0f);
  // Both targets are chosen now and only the flight is delayed by 0.18 seconds. The first call
  // marks its brick as exploded, so the second cannot choose the same one.
  FlyBomb(0.18f);
  UsedBoosters.push_back(BoosterType::Bomb);
  SendUsedBooster(BoosterType::Bomb);
  if (GameManager* game = _game) game->InLevelUsedBoosters.push_back(BoosterType::Bomb);
}

void BoostersInGameController::FlyBomb(float delay) {
  LevelsManager* levels = _levels;
  if (!levels || !levels->ParentBrick) return;
  const int index = RandomTargetIndex();
  if (index < 0) return;
  BlockBase* target = levels->BricksInGame[static_cast<std::size_t>(index)];
  target->IsExploded = true;  // never picked again, never counted when it leaves the board
  const Vec2 targetLocal = target->Object().LocalPosition();
  // The brick may be destroyed during the flight, so the landing code checks this Ref before
  // touching it. The landing point was copied above and does not depend on the brick.
  Ref<BlockBase> targetRef = target;

  const Vec2 cell = levels->GetBaseBrickScale();
  // The bomb moves in local coordinates, so the button's world position is turned into an offset
  // from the brick parent.
  const Vec2 start = ButtonWorldPosition(BoosterType::Bomb) - levels->ParentBrick->Position();
  GameObject& bomb = levels->GenerateBomb(start, cell);
  BlockBase* bombBlock = bomb.GetComponent<BlockBase>();
  if (bombBlock) bombBlock->SetOrderLayer(1);  // above the bricks while it flies

  // Two full turns of 360 degrees, then the angle is set back to exactly 0 so the landed bomb sits
  // straight.
  Tweens::LocalRotate(bomb, 720.0f, 0.46f).SetDelay(delay).OnComplete([&bomb] { bomb.SetLocalRotation(0.0f); });
  Tweens::Scale(bomb, cell * 1.6f, BombParameters.Duration).SetDelay(delay + 0.1f).SetEase(BombParameters.ScaleCurve);
  Tweens::LocalMove(bomb, targetLocal, BombParameters.Duration)
      .SetDelay(delay)
      .SetEase(BombParameters.MoveCurve)
      .OnComplete([this, &bomb, bombBlock, targetRef, cell] {
        // Once landed, the bomb returns to the bricks' own drawing order.
        if (bombBlock) bombBlock->SetOrderLayer(0);
        if (_gameFxController) {
          GameObject& fx = _gameFxController->GetBrickFx(BrickType::Bomb);
          fx.SetPosition(bomb.Position());
          _gameFxController->PlayBrickFx(fx);
        }
        bomb.SetLocalScale(cell);
        if (BlockBase* replaced = targetRef.Get()) replaced->Park(Vec2{0.0f, -15.0f});
        if (_sound) _sound->BonusSound();
      });
}

void BoostersInGameController::UseRocket() {
  if (RocketTutorialShown()) {
    // Stored before a target is looked for, so the tutorial counts as done even if the board has
    // no brick to strike.
    _store.SetInt(TutorialKey, 1);
    _rocketTutorialFinger->SetActive(false);
  }
  LevelsManager* levels = _levels;
  const int index = RandomTargetIndex();
  if (!levels || index < 0) return;  // paid for, but nothing to strike
  // The strike point is copied, so the rocket hits this spot even if the brick is gone by then.
  const Vec2 at = levels->BricksInGame[static_cast<std::size_t>(index)]->Object().Position();

  GameObject& rocket = GetEngine().CreateObject("RocketStrike");
  rocket.SetPosition(at);
  auto& sprite = rocket.AddComponent<SpriteRenderer>(RocketImage, Vec2{0.9f, 0.9f});
  sprite.SetSortingOrder(20);
  rocket.SetLocalScale({0.2f, 0.2f});
  Tweens::Scale(rocket, 1.0f, RocketSeconds).SetEase(Ease::OutBack);
  if (_sound) _sound->PlayRocketSound();
  UsedBoosters.push_back(BoosterType::Rocket);
  SendUsedBooster(BoosterType::Rocket);
  if (GameManager* game = _game) game->InLevelUsedBoosters.push_back(BoosterType::Rocket);

  Ref<GameObject> rocketRef = &rocket;
  // The impact is split in two: shake, sound and effect come when the rocket has grown to full
  // size, and the bricks are hit 0.15 seconds later by the second Invoke.
  Invoke("RocketHit", RocketSeconds, [this, at, rocketRef] {
    if (_boardShake) _boardShake->ShakeBoard();
    if (_sound) _sound->BombSound();
    if (_gameFxController) {
      GameObject& fx = _gameFxController->GetBrickFx(BrickType::Bomb);
      fx.SetPosition(at);
      _gameFxController->PlayBrickFx(fx);
    }
    if (GameObject* r = rocketRef.Get()) r->Destroy();
  });
  Invoke("RocketStrike", RocketSeconds + 0.15f, [this, at] {
    // The objects are gathered before any is hit, because BallCollider may change the board. Held
    // as Refs, those destroyed by an earlier hit read as null and are skipped.
    std::vector<Ref<GameObject>> hit;
    for (Collider* collider : GetEngine().Physics().OverlapCircle(at, RocketRadius)) {
      const std::string& tag = collider->Object().Tag;
      // A substring match, so longer tags that contain either word count too; other colliders in
      // the circle are ignored.
      if (tag.find("Brick") != std::string::npos || tag.find("Bomb") != std::string::npos)
        hit.emplace_back(&collider->Object());
    }
    Log::Info("Rocket destroy {}", hit.size());
    GameManager* game = _game;
    for (Ref<GameObject>& object : hit)
      if (GameObject* o = object.Get(); o && game) game->BallCollider(*o);
  });
}

// Draws indices until one is suitable, and returns -1 for an empty board or after 500 failed
// draws. A miss does not prove that no target exists: with 1 suitable brick in 100, about 0.7% of
// searches still fail. The index is valid only until BricksInGame changes, so callers use it at
// once.
int BoostersInGameController::RandomTargetIndex() {
  LevelsManager* levels = _levels;
  if (!levels || levels->BricksInGame.empty()) return -1;
  const auto& bricks = levels->BricksInGame;
  const int count = static_cast<int>(bricks.size());
  int index = -1;
  for (int draw = 0; draw < MaxRandomDraws; ++draw) {
    index = GetEngine().Rand().Range(0, count);
    const BlockBase* brick = bricks[static_cast<std::size_t>(index)];
    // Rejects empty slots, bombs, special bricks and bricks already claimed by a flying bomb.
    if (brick && brick->CurrentBrickType() != BrickType::Bomb && !brick->IsExploded && !brick->IsSpecialBrick)
      return index;
  }
  Log::Debug("Invalid random brick index {} for a booster", index);
  return -1;
}

void BoostersInGameController::AddScore(BoosterType atButton) {
  GameManager* game = _game;
  if (!game) return;
  const Vec2 at = ButtonWorldPosition(atButton);
  // The popup starts 0.35 world units above the button's centre, and its number is the same
  // constant that is added to the score.
  game->ShootScorePopup(Vec2{at.x, at.y + 0.35f}, ExtraScoreInUseBooster);
  game->Score = game->Score.Value() + ExtraScoreInUseBooster;
}

// Converts the button's centre on the screen to world space, where the bombs and score popups
// live. Without a button or its rect it falls back to the camera's position, so callers always get
// a usable point.
Vec2 BoostersInGameController::ButtonWorldPosition(BoosterType boosterType) const {
  BoosterInGameView* view = View(boosterType);
  const UiRect* rect = view ? view->Object().GetComponent<UiRect>() : nullptr;
  if (!rect) return _camera.Position();
  return _camera.ScreenToWorld(rect->ScreenRect().Center());
}

}  // namespace bw
