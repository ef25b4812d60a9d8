/*
 * Turns named game events into clips at fixed volumes and keeps the two audio switches in step
 * with the store and the audio device. The first manager made claims the static instance, and Play
 * and StartMusic do nothing on one that is not registered. The effects switch is also cached in a
 * field that Play tests, while the music switch is read from the store each time. The collision
 * component at the end limits how often a coin burst may ring.
 */
#include "game/sound/SoundManager.h"

#include "engine/Container.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Routine.h"
#include "engine/audio/IAudio.h"
#include "platform/IKeyValueStore.h"

namespace bw {

SoundManager::SoundManager(IAudio& audio, IKeyValueStore& store) : _audio(audio), _store(store) {
  if (_instance) {
    Log::Warning("A second sound manager was made; the first one stays in charge");
    return;
  }
  _instance = this;
  // The stored flag means off, so a missing key, read as 0, leaves effects and music on.
  _soundEfxOnOff = _store.GetInt(SoundKey, 0) == 0;
  _audio.SetEffectsMuted(!_soundEfxOnOff);
  _audio.SetMusicMuted(_store.GetInt(MusicKey, 0) != 0);
}

SoundManager* SoundManager::Of(Engine& engine) { return engine.ProjectContainer().TryResolve<SoundManager>(); }

SoundManager::~SoundManager() {
  // Only the registered manager clears the pointer; destroying a rejected second one must not
  // unregister the first.
  if (_instance == this) _instance = nullptr;
}

void SoundManager::Play(const char* clip, float volume) {
  if (!IsRegistered() || !_soundEfxOnOff) return;
  _audio.PlayEffect(clip, volume);
}

void SoundManager::PlayClick() { Play("click", 0.4f); }
void SoundManager::PaddleSound() { Play("paddle", 0.5f); }
void SoundManager::BombSound() { Play("bomb", 0.36f); }
void SoundManager::BrickSound() { Play("break", 0.5f); }
void SoundManager::BonusSound() { Play("bonus", 0.7f); }
void SoundManager::PlayLoseSound() { Play("lose", 0.5f); }
void SoundManager::PlayRocketSound() { Play("rocket", 0.7f); }
void SoundManager::PlayBuySound() { Play("buy", 0.5f); }
void SoundManager::PlayBuyBoost() { Play("buy_boost", 0.5f); }
void SoundManager::PlayStar1() { Play("star1", 0.7f); }
void SoundManager::PlayStar2() { Play("star2", 0.7f); }
void SoundManager::PlayStar3() { Play("star3", 0.7f); }
void SoundManager::PlayGold() { Play("coins", 0.7f); }
void SoundManager::PlayToast() { Play("toast", 0.7f); }
void SoundManager::PlayReward() { Play("reward", 0.7f); }
void SoundManager::PlaySpecialBrick() { Play("metal_hit", 0.5f); }
void SoundManager::PlayLaserSound() { Play("laser", 0.3f); }
void SoundManager::PlaySpawnSound() { Play("spawn", 0.75f); }
void SoundManager::PlayWin() { Play("win", 0.7f); }

// Works from the stored value, then brings the store, the cached field and the audio mute to the
// same new state.
bool SoundManager::SoundOnOff() {
  if (_store.GetInt(SoundKey, 0) != 0) {
    _store.SetInt(SoundKey, 0);
    _soundEfxOnOff = true;
    _audio.SetEffectsMuted(false);
    return true;
  }
  _soundEfxOnOff = false;
  _audio.SetEffectsMuted(true);
  _store.SetInt(SoundKey, 1);
  return false;
}

bool SoundManager::MusicOnOff() {
  const int m = _store.GetInt(MusicKey, 0);
  // Here m is the old state: 0 (on) mutes, stores 1 and returns false; 1 (off) unmutes, stores 0
  // and returns true.
  _audio.SetMusicMuted(m == 0);
  _store.SetInt(MusicKey, m == 0 ? 1 : 0);
  return m != 0;
}

bool SoundManager::MusicOn() const { return _store.GetInt(MusicKey, 0) == 0; }

void SoundManager::StartMusic() {
  // Started even when the music switch is off, since muting is handled separately.
  if (IsRegistered()) _audio.PlayMusic("music");
}

void PlaySoundOnCollide::OnParticleCollision() {
  if (_disableCollide) return;
  // The flag drops further hits until the delayed call clears it: with 0.08 s, hits at 0 and 0.05
  // s ring once, and one at 0.1 s can ring again. A delay of 0 or less lets every hit ring.
  if (_delayBetweenCollides > 0.0f) {
    _disableCollide = true;
    Invoke("PlaySoundOnCollide.Enable", _delayBetweenCollides, [this] { _disableCollide = false; });
  }
  if (SoundManager* sound = SoundManager::Of(GetEngine())) sound->PlayGold();
}

}  // namespace bw
