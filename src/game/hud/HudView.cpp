/*
 * Builds the strip at the top of the game screen and keeps its level, score, stars, bricks and
 * moves in step with the game. Create makes the UI objects and stores pointers to them in the
 * view; OnStart subscribes to the game's values and starts a routine that waits for the level data
 * before the first full refresh. A score change animates the bar, and the stars light from the
 * bar's moving fill, not from the score itself. A caught bonus flies to its counter, and its
 * effect comes on landing.
 */
#include "game/hud/HudView.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "engine/Collider.h"
#include "engine/Container.h"
#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/ParticleBurst.h"
#include "engine/Rigidbody.h"
#include "engine/TweenManager.h"
#include "engine/Tweens.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/level/GameManager.h"
#include "game/level/LevelsManager.h"
#include "game/sound/SoundManager.h"
#include "game/ui/UiKit.h"

namespace bw {

namespace {

constexpr float BarWidth = 380.0f;  // the score bar
constexpr float BarInset = 5.0f;    // the fill inside the bar's track, each side
constexpr float BarStarSize = 66.0f;
constexpr const char* StarImage = "art/ui/star.svg";
constexpr const char* StarEmptyImage = "art/ui/star_empty.svg";

UiText& AddLabel(Engine& engine, GameObject& parent, const std::string& name, const std::string& text, float left,
                 float top, Vec2 size, float fontSize) {
  UiRect& rect = UiKit::AddRect(engine, name, parent).PlaceFromTopLeft(left, top, size);
  return UiKit::AddOutlinedText(rect.Object(), text, fontSize);
}

// The burst gets no position here; CollectBonus moves it to the landing point before each
// emission.
ParticleBurst& MakeBurst(Engine& engine, const char* name) {
  auto& burst = engine.CreateObject(name).AddComponent<ParticleBurst>();
  burst.Image = "art/world/sparkle.svg";
  return burst;
}

}  // namespace

HudView::HudView(GameManager& game, LevelsManager& levels, Camera* camera, SoundManager* sound)
    : _game(game), _levels(levels), _camera(camera), _sound(sound) {}

// ---- Building ------------------------------------------------------------------------------

HudView& HudView::Create(Engine& engine, Container& sceneServices, GameObject& canvas) {
  UiRect& hud = UiKit::AddRect(engine, "HudTop", canvas).SetAnchors({0, 1}, {1, 1}).SetPivot({0.5f, 1});
  hud.SizeDelta = {0, StripHeight};
  // The game and levels are required, while the camera and sound may be null. CollectBonus tests
  // both before using them.
  auto& view =
      hud.Object().AddComponent<HudView>(sceneServices.Resolve<GameManager>(), sceneServices.Resolve<LevelsManager>(),
                                         sceneServices.TryResolve<Camera>(), sceneServices.TryResolve<SoundManager>());
  view._strip = &hud.Object();
  UiKit::AddImage(hud.Object(), "art/ui/hud_top.svg", true);  // taps on the strip never reach the paddle

  view._pauseButton = &UiKit::AddIconButton(engine, "PauseButton", hud.Object(), "icon_pause", {0, 1}, {92, -104}, 124);

  // Level number.
  UiRect& level = UiKit::AddRect(engine, "HudLevel", hud.Object()).SetAnchor({0, 1}).SetSize({190, 170});
  level.SetPosition({262, -104});
  AddLabel(engine, level.Object(), "HudLevelCaption", "LEVEL", 0, 8, {190, 50}, 34);
  view._level = &AddLabel(engine, level.Object(), "HudLevelNumber", "1", 0, 56, {190, 90}, 76);

  // Score, its bar and the three stars on it; the cleared bricks below.
  UiRect& score = UiKit::AddRect(engine, "HudScore", hud.Object()).SetAnchor({0.5f, 1}).SetSize({BarWidth + 40, 220});
  score.SetPosition({0, -112});
  view._scoreCounter = &score.Object();
  view._score = &AddLabel(engine, score.Object(), "HudScoreText", "0", 20, 12, {BarWidth, 74}, 60);
  UiRect& bar = UiKit::AddRect(engine, "HudScoreBar", score.Object()).PlaceFromTopLeft(20, 92, {BarWidth, 44});
  UiKit::AddImage(bar.Object(), "art/ui/slider_track.svg", false);
  UiRect& fill = UiKit::AddRect(engine, "HudScoreFill", bar.Object()).Stretch(BarInset);
  UiImage& fillImage = UiKit::AddImage(fill.Object(), "art/ui/slider_fill.svg", false);
  fillImage.FillMethod = FillMethod::Horizontal;
  fillImage.FillAmount = 0.0f;
  view._sliderBar = &bar.Object();
  view._barFill = &fillImage;
  // Addresses of the view's members, so the loop below can store each star it makes in the
  // matching one.
  GameObject** stars[] = {&view._star1, &view._star2, &view._star3};
  for (int i = 0; i < 3; ++i) {
    const std::string name = "HudStar" + std::to_string(i + 1);
    // Anchors of 0.33, 0.66 and 0.99 are only a first placing. PlaceBarStars replaces them once
    // the level's targets are known.
    UiRect& slot = UiKit::AddRect(engine, name + "Slot", bar.Object()).SetAnchor({0.33f * (i + 1), 0.5f});
    slot.SetSize({BarStarSize, BarStarSize});
    UiKit::AddImage(slot.Object(), StarEmptyImage, false).PreserveAspect = true;
    // The lit star is a child of its slot, so moving the slot moves both. It starts inactive,
    // which leaves the empty star showing until LightStarsReached turns it on.
    UiRect& star = UiKit::AddRect(engine, name, slot.Object()).Stretch();
    UiKit::AddImage(star.Object(), StarImage, false).PreserveAspect = true;
    star.Object().SetActive(false);
    *stars[i] = &star.Object();
  }
  UiRect& bricks = UiKit::AddRect(engine, "HudBricks", score.Object()).PlaceFromTopLeft(110, 150, {200, 64});
  UiKit::AddImage(bricks.Object(), "art/ui/pill.svg", false);
  UiRect& brickIcon = UiKit::AddRect(engine, "HudBricksIcon", bricks.Object()).SetAnchor({0, 0.5f});
  brickIcon.SetSize({56, 28}).SetPosition({40, 0});
  UiKit::AddImage(brickIcon.Object(), "art/bricks/tiny_blue.svg", false).PreserveAspect = true;
  UiRect& bricksText = UiKit::AddRect(engine, "HudBricksText", bricks.Object()).Stretch();
  // The pill is 200 wide, so the text box becomes 120 wide; the shift below moves it right, away
  // from the brick icon.
  bricksText.SizeDelta = {-80, 0};
  bricksText.SetPosition({26, 0});
  view._target = &UiKit::AddOutlinedText(bricksText.Object(), "0/0", 34);

  // Moves left.
  UiRect& moves = UiKit::AddRect(engine, "HudMoves", hud.Object()).SetAnchor({1, 1}).SetSize({230, 170});
  moves.SetPosition({-150, -104});
  view._movesCounter = &moves.Object();
  AddLabel(engine, moves.Object(), "HudMovesCaption", "MOVES", 0, 8, {230, 50}, 34);
  UiRect& movesIcon = UiKit::AddRect(engine, "HudMovesIcon", moves.Object()).PlaceFromTopLeft(6, 62, {78, 78});
  UiKit::AddImage(movesIcon.Object(), "art/ui/icon_moves.svg", false).PreserveAspect = true;
  view._limit = &AddLabel(engine, moves.Object(), "HudMovesText", "0", 84, 56, {140, 90}, 76);

  // The row under the strip, empty until a feature puts a counter there.
  UiRect& below = UiKit::AddRect(engine, "HudBelowStrip", canvas).SetAnchors({0, 1}, {1, 1}).SetPivot({0.5f, 1});
  below.SizeDelta = {0, BelowStripHeight};
  // This row hangs from the canvas, not from the strip, so it has to be moved down by the strip's
  // height itself.
  below.SetPosition({0, -StripHeight});
  view._belowStrip = &below.Object();

  // Sparkles where bonuses land (world particles under the counters).
  view._scoreParticles = &MakeBurst(engine, "ScoreParticles");
  view._movesParticles = &MakeBurst(engine, "MovesParticles");
  return view;
}

// ---- Life ----------------------------------------------------------------------------------

void HudView::OnStart() {
  // The routine reads the current values itself when the level is ready, so the first refresh does
  // not depend on a change arriving.
  StartRoutine(SetupRoutine());
  _subscriptions += _pauseButton->OnClick.Subscribe([this](const UiClick&) { _pausePressed.OnNext(true); });
  _subscriptions += _game.Score.Subscribe([this](const int& s) { OnScoreChange(s); });
  // The event carries only the bricks left; the total is read from the game each time it fires.
  _subscriptions += _game.BricksChanged.Subscribe([this](const int& left) { OnBricksChange(_game.startBricks, left); });
  _subscriptions += _game.BonusCollected.Subscribe([this](GameObject* bonus) {
    if (bonus) CollectBonus(*bonus);
  });
  _subscriptions += _levels.LimitLevel.Subscribe([this](const int& m) { OnMovesChange(m); });
}

// The handlers capture this, so they must be dropped before the view is gone.
void HudView::OnDestroyed() { _subscriptions.Clear(); }

// Waits frame by frame until the level data is ready, then copies it and draws everything once.
// The order matters: _barScale comes from the three targets, and both PlaceBarStars and
// OnScoreChange read it, so it must be set before they run.
Routine HudView::SetupRoutine() {
  while (!_levels.isReady) co_await NextFrame{};
  _level->Text = FormatN0(_levels.LevelNumber);
  OnMovesChange(_levels.LimitLevel.Value());
  _targetstar1 = _levels.TargetStar1;
  _targetstar2 = _levels.TargetStar2;
  _targetstar3 = _levels.TargetStar3;
  _barScale = StarBarScale(_targetstar1, _targetstar2, _targetstar3);
  PlaceBarStars();
  OnScoreChange(_game.Score.Value());
  OnBricksChange(_game.startBricks, _game.bricksNumber);
}

void HudView::PlaceBarStars() {
  // Each star stands where the fill's edge is when its target is reached (the fill runs inside
  // the track, so the third stands at the fill's end).
  GameObject* stars[] = {_star1, _star2, _star3};
  for (int i = 0; i < 3; ++i) {
    // The slot is moved rather than the star, so the empty picture and the lit one stay together.
    GameObject* slot = stars[i] ? stars[i]->Parent() : nullptr;
    auto* rect = slot ? slot->GetComponent<UiRect>() : nullptr;
    // The fill has 380 - 2 x 5 = 370 units to run in. A star at 0.5 gets x = 5 + 185 = 190, anchor
    // 0.5; a star at 1 gets x = 375, anchor about 0.987, which is the fill's end and not the
    // track's.
    const float x = BarInset + _barScale.StarAt(i + 1) * (BarWidth - 2.0f * BarInset);
    if (rect) rect->SetAnchor({x / BarWidth, 0.5f});
  }
}

// ---- What it follows -----------------------------------------------------------------------

void HudView::OnMovesChange(int moves) {
  // A negative count is shown as 0.
  _limit->Text = FormatN0(std::max(0, moves));
  // The counter pulses while 1 to 5 moves are left; at 0 it stays still.
  if (moves >= 1 && moves <= 5) AnimationToLimit();
}

void HudView::AnimationToLimit() {
  if (!_movesCounter) return;
  ++_movesPulses;
  // The running pulse is stopped and the scale put back to 1 before a new one starts. Otherwise a
  // pulse cut off halfway, say at 1.1, would make the next one start from an enlarged counter.
  _pulse.Kill();
  _movesCounter->SetLocalScale(1.0f);
  _pulse = GetEngine().Tweens().Sequence();
  _pulse.Append(Tweens::Scale(*_movesCounter, 1.2f, 0.4f).SetEase(Ease::OutQuad))
      .Append(Tweens::Scale(*_movesCounter, 1.0f, 0.25f).SetEase(Ease::InQuad));
  _pulse.SetLink(*_movesCounter);
}

void HudView::OnScoreChange(int score) {
  _score->Text = FormatN0(score);
  const float to = _barScale.At(score);  // a level without a third target: full once anything is scored
  UiImage* fill = _barFill;
  // Without a fill image there is nothing to animate, so the stars are judged at once against the
  // final fill.
  if (!fill) {
    LightStarsReached(to);
    return;
  }
  // The tween outlives this call, so the view is held through a Ref and looked up again at each
  // step instead of being captured as this.
  Ref<HudView> self = this;
  // The earlier tween has to stop first, or two of them would write FillAmount with different
  // goals. The new one is given the amount now on the bar through its getter, so a quick series of
  // scores does not start again from empty.
  _fillTween.Kill();
  _fillTween = Tweens::Fill(
      GetEngine().Tweens(), [fill] { return fill->FillAmount; },
      [self, fill](float a) {
        fill->FillAmount = a;
        if (HudView* view = self.Get()) view->LightStarsReached(a);
      },
      to, FillSeconds);
  _fillTween.SetLink(fill->Object());
}

void HudView::LightStarsReached(float fill) {
  // A star comes on as the fill reaches it, and stays on. A bar at zero lights none, whatever
  // the targets.
  if (fill <= 0.0f) return;
  GameObject* stars[] = {_star1, _star2, _star3};
  // The margin of 1e-5 absorbs float rounding: a fill of 0.999995 still reaches a star standing at
  // 1.
  for (int i = 0; i < 3; ++i)
    if (stars[i] && fill >= _barScale.StarAt(i + 1) - 1e-5f) UiKit::PopIn(*stars[i]);
}

float HudView::BarFill() const { return _barFill ? _barFill->FillAmount : 0.0f; }

void HudView::OnBricksChange(int bricksTotal, int bricksCurrent) {
  // With 40 bricks in total and 12 left this gives 28, shown as 28/40. If more are left than the
  // total, the difference is negative and becomes 0. The inner max keeps the upper bound from
  // falling below the lower one, which std::clamp requires.
  const int cleared = std::clamp(bricksTotal - bricksCurrent, 0, std::max(0, bricksTotal));
  _target->Text = fmt::format("{}/{}", cleared, bricksTotal);
}

// Sends a caught bonus to the counter it belongs to: Live to the moves, Star and SuperStar to the
// score. Bonuses with other tags are left untouched. For the two stars this method only shows the
// flight and its effects and changes no score; for Live it also adds the moves.
void HudView::CollectBonus(GameObject& bonus) {
  const std::string tag = bonus.Tag;
  if (tag != "Star" && tag != "SuperStar" && tag != "Live") return;
  const bool live = tag == "Live";
  GameObject* target = live ? _movesCounter : _scoreCounter;
  auto* rect = target ? target->GetComponent<UiRect>() : nullptr;
  if (!_camera || !rect) {  // nowhere to fly: its effect at once
    if (live) _game.AddMoves(LiveMoves);
    bonus.Destroy();
    return;
  }
  // The flight owns the bonus from now on: no more falling and no second catch.
  if (auto* body = bonus.GetComponent<Rigidbody>()) {
    body->SetVelocity(Vec2{});
    body->SetType(Rigidbody::BodyType::Kinematic);
  }
  for (Collider* collider : bonus.GetComponents<Collider>()) collider->SetEnabled(false);

  const RectF screen = rect->ScreenRect();
  // The aim is the centre of the counter, turned from screen to world coordinates once at
  // take-off. A camera or counter that moves later does not bend the flight.
  const Vec2 to = _camera->ScreenToWorld({screen.X + screen.W * 0.5f, screen.Y + screen.H * 0.5f});
  const Vec2 scale = bonus.LocalScale();
  TweenSequence grow = GetEngine().Tweens().Sequence();
  // Both sizes are relative to the scale at the catch: up to 1.5 times, then down to half. The two
  // steps take 0.4 + 0.35 = 0.75 seconds, so the shrinking ends just before the 0.8 second flight
  // does.
  grow.Append(Tweens::Scale(bonus, scale * 1.5f, 0.4f)).Append(Tweens::Scale(bonus, scale * 0.5f, 0.35f));
  grow.SetLink(bonus);
  // Either the view or the bonus may be gone when the flight ends, so both are held through a Ref
  // and tested on landing.
  Ref<HudView> self = this;
  Ref<GameObject> flying = &bonus;
  Tweens::Move(bonus, to, 0.8f).OnComplete([self, flying, live, to] {
    HudView* view = self.Get();
    // The bonus is removed even when the view no longer exists; the moves, sound and sparkles need
    // the view and are skipped then.
    if (GameObject* b = flying.Get()) b->Destroy();
    if (!view) return;
    // The moves are added on landing, not at the catch. The pulse here runs whatever the count,
    // unlike the one in OnMovesChange.
    if (live) {
      view->_game.AddMoves(LiveMoves);
      view->AnimationToLimit();
    }
    if (view->_sound) view->_sound->BonusSound();
    if (ParticleBurst* burst = live ? view->_movesParticles : view->_scoreParticles) {
      burst->Object().SetPosition(to);
      burst->Emit(10, Color{1.0f, 0.89f, 0.45f, 1.0f}, 1.0f, 2.5f, 0.45f, 0.16f, 0.0f);
    }
  });
}

// ---- What it shows -------------------------------------------------------------------------

bool HudView::StarShown(int star) const {
  // Stars are numbered from 1; a number outside 1 to 3 gives false, as does a star that was not
  // built.
  GameObject* s = star == 1 ? _star1 : star == 2 ? _star2 : star == 3 ? _star3 : nullptr;
  return s && s->ActiveSelf();
}

// These four return the label's own string by reference, so the text seen through it follows later
// updates. They need the labels that Create sets.
const std::string& HudView::MovesText() const { return _limit->Text; }
const std::string& HudView::ScoreText() const { return _score->Text; }
const std::string& HudView::BricksText() const { return _target->Text; }
const std::string& HudView::LevelText() const { return _level->Text; }

}  // namespace bw
