#pragma once
// Audio that plays nothing: the headless backend, and the fallback when no sound device opens.
// It keeps the same rules as the real one (names checked, mutes and pause honoured) and
// records what would have been heard, so tests can check what the game asked for.

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/IAudio.h"

namespace bw {

class SilentAudio final : public IAudio {
 public:
  void PlayEffect(std::string_view name, float volume = 1.0f) override;
  void PlayMusic(std::string_view name) override;
  void StopMusic() override;
  void SetEffectsMuted(bool muted) override { _effectsMuted = muted; }
  void SetMusicMuted(bool muted) override { _musicMuted = muted; }
  bool EffectsMuted() const override { return _effectsMuted; }
  bool MusicMuted() const override { return _musicMuted; }
  void SetPaused(bool paused) override { _paused = paused; }
  bool Paused() const override { return _paused; }

  // Effects that would have been heard (known names, not muted, not paused), oldest first.
  const std::vector<std::string>& PlayedEffects() const { return _played; }
  void ClearPlayedEffects() { _played.clear(); }
  // The track asked for ("" when none), whether or not music is muted.
  const std::string& CurrentMusic() const { return _music; }
  // Whether the music would be heard right now.
  bool MusicAudible() const { return !_music.empty() && !_musicMuted && !_paused; }

 private:
  bool KnownOrReported(std::string_view name, bool music);

  std::vector<std::string> _played;
  std::string _music;
  std::set<std::string, std::less<>> _reportedUnknown;
  bool _effectsMuted = false;
  bool _musicMuted = false;
  bool _paused = false;
};

}  // namespace bw
