#pragma once
// Every sound effect the screens and the level ask for by purpose, and the player's two
// switches. One per run, bound in the project container by the game's composition: the level
// and its views are handed it, other screens ask the container (Of). A second one made while
// the first lives registers nothing, plays nothing and leaves the switches alone.
//
// Stored (plain store, int): both keys hold the OFF state although they are named after the
// on state, as saved games already have them:
//   "SoundOn"  0 = effects on, 1 = effects off
//   "MusicOn"  0 = music on,   1 = music off

#include "engine/Component.h"
#include "engine/Container.h"

namespace bw {

class Engine;
class IAudio;
class IKeyValueStore;

class SoundManager final {
 public:
  static constexpr const char* SoundKey = "SoundOn";
  static constexpr const char* MusicKey = "MusicOn";

  using Dependencies = Deps<IAudio, IKeyValueStore>;
  SoundManager(IAudio& audio, IKeyValueStore& store);
  ~SoundManager();
  SoundManager(const SoundManager&) = delete;
  SoundManager& operator=(const SoundManager&) = delete;

  // The project's sound service; null when the engine's project has none (a bare test).
  static SoundManager* Of(Engine& engine);
  bool IsRegistered() const { return _instance == this; }

  void PlayClick();
  void PaddleSound();
  void BombSound();
  void BrickSound();
  void BonusSound();
  void PlayLoseSound();
  void PlayRocketSound();
  void PlayBuySound();
  void PlayBuyBoost();
  void PlayStar1();
  void PlayStar2();
  void PlayStar3();
  void PlayGold();
  void PlayToast();
  void PlayReward();
  void PlaySpecialBrick();
  void PlayLaserSound();
  void PlaySpawnSound();
  void PlayWin();

  // Toggle and return the new state (true = on).
  bool SoundOnOff();
  bool MusicOnOff();
  bool SoundEffectsOn() const { return _soundEfxOnOff; }
  bool MusicOn() const;

  void StartMusic();  // the game's looping track (heard unless music is off)

 private:
  void Play(const char* clip, float volume);

  IAudio& _audio;
  IKeyValueStore& _store;
  bool _soundEfxOnOff = true;
  static inline SoundManager* _instance = nullptr;
};

// Plays the gold sound when the coins of a particle burst land, at most once per short
// interval (a burst of coins rings once, not twenty times).
class PlaySoundOnCollide final : public Component {
 public:
  float _delayBetweenCollides = 0.08f;
  bool _disableCollide = false;

  void OnParticleCollision();  // one particle hit something
};

}  // namespace bw
