#pragma once
// The level's top strip: the pause button, the level number, the score with its bar and the
// three stars on it, the cleared bricks and the moves left (pulsing when five or fewer are
// left). Caught Star, SuperStar and Live bonuses fly to the score or the moves counter; a
// Live's five moves go to the level's rules when it lands. It follows the level through the
// rules (Score, BricksChanged, BonusCollected) and the board (LimitLevel) and changes none of
// their numbers itself.
//
// More counters join the strip in BelowStrip(), an empty row under it across the screen (its
// right end is free for a gold bar).

#include <string>

#include "engine/Component.h"
#include "engine/Lifetime.h"
#include "engine/Observable.h"
#include "engine/Routine.h"
#include "engine/Subscription.h"
#include "engine/Tween.h"
#include "engine/TweenSequence.h"
#include "game/hud/StarBarScale.h"

namespace bw {

class Camera;
class Container;
class Engine;
class GameManager;
class GameObject;
class LevelsManager;
class ParticleBurst;
class SoundManager;
class UiButton;
class UiImage;
class UiText;

class HudView final : public Component {
 public:
  static constexpr float StripHeight = 260.0f;  // reference units (art/ui/hud_top.svg)
  static constexpr float BelowStripHeight = 120.0f;
  static constexpr int LiveMoves = 5;          // moves a caught Live gives when it lands
  static constexpr float FillSeconds = 0.35f;  // the bar's fill runs to a new score

  // game and levels: the level's (they outlive the view); camera and sound may be null (a
  // bonus then ends where it was caught; no sound).
  HudView(GameManager& game, LevelsManager& levels, Camera* camera, SoundManager* sound);

  // The strip at the top of `canvas`, with the world sparkles where bonuses land. The level's
  // rules and board come from sceneServices.
  static HudView& Create(Engine& engine, Container& sceneServices, GameObject& canvas);

  GameObject& Strip() const { return *_strip; }
  GameObject& BelowStrip() const { return *_belowStrip; }
  // The pause button's presses (the interface opens the pause screen).
  Subject<bool>& PausePressed() { return _pausePressed; }

  // Handlers of what the strip follows (public for tests).
  void OnMovesChange(int moves);
  void OnScoreChange(int score);
  void OnBricksChange(int bricksTotal, int bricksCurrent);
  void CollectBonus(GameObject& bonus);  // a caught "Star", "SuperStar" or "Live"; other tags are ignored

  // What the strip shows, for tests and tools.
  int MovesPulses() const { return _movesPulses; }  // pulses of the moves counter so far
  bool StarShown(int star) const;                   // 1..3: the bar's stars
  float BarFill() const;                            // the fill's amount now, 0..1 of the fill's length
  const StarBarScale& BarScale() const { return _barScale; }
  const std::string& MovesText() const;
  const std::string& ScoreText() const;
  const std::string& BricksText() const;
  const std::string& LevelText() const;

 protected:
  void OnStart() override;
  void OnDestroyed() override;

 private:
  Routine SetupRoutine();
  void AnimationToLimit();
  void LightStarsReached(float fill);
  void PlaceBarStars();

  GameManager& _game;
  LevelsManager& _levels;
  Camera* _camera;       // not owned; may be null
  SoundManager* _sound;  // not owned; may be null

  GameObject* _strip = nullptr;
  GameObject* _belowStrip = nullptr;
  UiButton* _pauseButton = nullptr;
  GameObject* _sliderBar = nullptr;  // the bar; its maximum is the third star target
  UiImage* _barFill = nullptr;
  UiText* _level = nullptr;
  UiText* _limit = nullptr;
  UiText* _score = nullptr;
  UiText* _target = nullptr;
  GameObject* _star1 = nullptr;
  GameObject* _star2 = nullptr;
  GameObject* _star3 = nullptr;
  GameObject* _movesCounter = nullptr;  // pulses (the moves icon and number)
  GameObject* _scoreCounter = nullptr;  // where stars fly
  ParticleBurst* _scoreParticles = nullptr;
  ParticleBurst* _movesParticles = nullptr;

  int _targetstar1 = 0, _targetstar2 = 0, _targetstar3 = 0;
  StarBarScale _barScale;
  Tween _fillTween;
  int _movesPulses = 0;
  TweenSequence _pulse;
  Subject<bool> _pausePressed;
  SubscriptionBag _subscriptions;
};

}  // namespace bw
