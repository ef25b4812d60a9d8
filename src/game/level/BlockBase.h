#pragma once
// The base of every brick on the board (tag "Brick"). Its kind changes as metal wears down
// and switchers flip; a broken brick stays in the board's list with IsExploded set and is
// moved out of view, never destroyed during a level.

#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Observable.h"
#include "engine/Tween.h"
#include "game/level/GameEnums.h"

namespace bw {

class Collider;
class GameFxController;
class SoundManager;
class SpriteRenderer;

class BlockBase : public Component {
 public:
  BlockBase() = default;  // no break effects (tools, bare tests)
  explicit BlockBase(GameFxController& gameFxController) : _gameFxController(&gameFxController) {}

  int BlockId = 0;              // running number given by the board builder
  int ScoreBrick = 20;          // points when it breaks
  bool IsSpecialBrick = false;  // Block, lasers, target: not counted, never picked at random
  bool CountsToClear = true;    // breaking it counts off one of the bricks to clear (its cell code says)
  bool IsExploded = false;      // its break effect has played

  BrickType CurrentBrickType() const { return _currentBrickType; }
  void SetCurrentBrickType(BrickType type) { _currentBrickType = type; }

  // Break effect: sets IsExploded and shows the effect of the current kind at the brick,
  // sized (brick x scale * effect x scale) / 2.2.
  virtual void PlayAnimation();
  void SetOrderLayer(int orderLayer);     // sorting order of its picture
  void SetTriggerCollider(bool trigger);  // fire mode: balls fly through but are still reported
  SpriteRenderer* Picture() const;        // first sprite renderer of the object or its children; may be null
  Collider* BrickCollider() const;        // may be null
  // A broken brick leaves the board: it waits at `localPosition` (out of view) until the level
  // ends and takes no part in physics any more, so bricks waiting there never touch each other.
  void Park(Vec2 localPosition);
  bool IsParked() const { return _parked; }

  // Fading brick (negative board code): after 1.5 s it fades out and in again for as long as
  // the level runs; after the first fade-out an 8 s cycle, solid from 0.4 s to 5.6 s of it.
  // Once the level is won it is restored (visible, solid) at its next fade-out. Any kind of
  // brick can fade, bombs included.
  void SetFader();
  bool IsFading() const { return _fading; }

  // The level it is part of: its state and its moves left, given by the board builder (either
  // may be null: a board without a level, built by the tools or a bare test).
  void FollowLevel(Observable<GameState>* state, Observable<int>* moves) {
    _levelState = state;
    _levelMoves = moves;
  }

 protected:
  void OnCreated() override;

  // The kind whose break effect plays (a worn metal brick bursts in the colour it shows).
  virtual BrickType EffectKind() const { return _currentBrickType; }
  // The game's sounds (each at its own volume), when the project has them; may be null.
  SoundManager* Sound() const;

  bool LevelWon() const { return _levelState && _levelState->Value() == GameState::Won; }

  GameFxController* _gameFxController = nullptr;  // not owned; null = no effects
  Observable<GameState>* _levelState = nullptr;   // not owned; null = no level
  Observable<int>* _levelMoves = nullptr;         // not owned; null = no level
  BrickType _currentBrickType = BrickType::Other;
  bool _isAnimate = false;  // a hit pulse is running

 private:
  Routine FadeRoutine();
  void StopFadeTweens();

  mutable SpriteRenderer* _spriteRenderer = nullptr;  // taken when created, or when first needed
  mutable Collider* _collider = nullptr;              // taken when first needed
  bool _fading = false;
  bool _parked = false;
  std::vector<SpriteRenderer*> _fadePictures;  // collected once when the fading starts
  std::vector<Tween> _fadeTweens;              // the fades of the current step
};

}  // namespace bw
