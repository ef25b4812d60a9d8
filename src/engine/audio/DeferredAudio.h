#pragma once
// Stands in for the sound device until it is opened. The window opens the device once the
// first frame is on screen (opening it, loading SDL_mixer and decoding the sounds would hold
// that frame back), while the game talks to its IAudio from the first frame on. Until then
// effects are not heard (the first frames are silent anyway); the music asked for, the mutes
// and the pause are kept and handed to the device when it comes.

#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/IAudio.h"

namespace bw {

class DeferredAudio final : public IAudio {
 public:
  // The backend from now on, told what was asked before it came. Once; null is ignored.
  void Attach(std::unique_ptr<IAudio> backend);
  bool Attached() const { return _backend != nullptr; }
  IAudio* Backend() const { return _backend.get(); }

  void PlayEffect(std::string_view name, float volume = 1.0f) override;
  void PlayMusic(std::string_view name) override;
  void StopMusic() override;
  void SetEffectsMuted(bool muted) override;
  void SetMusicMuted(bool muted) override;
  bool EffectsMuted() const override { return _backend ? _backend->EffectsMuted() : _effectsMuted; }
  bool MusicMuted() const override { return _backend ? _backend->MusicMuted() : _musicMuted; }
  void SetPaused(bool paused) override;
  bool Paused() const override { return _backend ? _backend->Paused() : _paused; }

 private:
  std::unique_ptr<IAudio> _backend;
  std::string _music;  // asked for before the backend came; "" none
  bool _effectsMuted = false;
  bool _musicMuted = false;
  bool _paused = false;
};

}  // namespace bw
