/*
 * Forwards to the backend once there is one; before that, it stores the mutes, the pause and the
 * last music name, and drops effects. Attach replays the stored state.
 */
#include "engine/audio/DeferredAudio.h"

#include <utility>

namespace bw {

void DeferredAudio::Attach(std::unique_ptr<IAudio> backend) {
  if (_backend || !backend) return;
  _backend = std::move(backend);
  // The mutes and the pause go before the music, so a track asked for while muted is not heard
  // starting.
  _backend->SetEffectsMuted(_effectsMuted);
  _backend->SetMusicMuted(_musicMuted);
  _backend->SetPaused(_paused);
  if (!_music.empty()) _backend->PlayMusic(_music);
  _music.clear();
}

void DeferredAudio::PlayEffect(std::string_view name, float volume) {
  if (_backend) _backend->PlayEffect(name, volume);
}

void DeferredAudio::PlayMusic(std::string_view name) {
  if (_backend)
    _backend->PlayMusic(name);
  else
    _music = name;
}

void DeferredAudio::StopMusic() {
  if (_backend)
    _backend->StopMusic();
  else
    _music.clear();
}

void DeferredAudio::SetEffectsMuted(bool muted) {
  if (_backend) _backend->SetEffectsMuted(muted);
  _effectsMuted = muted;
}

void DeferredAudio::SetMusicMuted(bool muted) {
  if (_backend) _backend->SetMusicMuted(muted);
  _musicMuted = muted;
}

void DeferredAudio::SetPaused(bool paused) {
  if (_backend) _backend->SetPaused(paused);
  _paused = paused;
}

}  // namespace bw
