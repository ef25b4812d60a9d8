#pragma once
// The game's sound: one-shot effects and one looping music track, each with its own mute.
// Names are the ones in SoundCatalog ("brick_hit", "music"); an unknown name plays nothing and
// is logged once per name. The shell binds one IAudio into the project container: SdlAudio
// with a sound device, SilentAudio headless or when no device opens.

#include <string_view>

namespace bw {

class IAudio {
 public:
  virtual ~IAudio() = default;

  // Starts an effect; volume 0..1 of its normal level. Overlapping effects all play.
  // Dropped while effects are muted or the game is paused.
  virtual void PlayEffect(std::string_view name, float volume = 1.0f) = 0;
  // Starts the music track, looping; asking for the track already playing keeps it going.
  // Remembered while music is muted, and heard once it is unmuted.
  virtual void PlayMusic(std::string_view name) = 0;
  virtual void StopMusic() = 0;

  // Muting effects also silences the ones still ringing; muting music pauses it.
  virtual void SetEffectsMuted(bool muted) = 0;
  virtual void SetMusicMuted(bool muted) = 0;
  virtual bool EffectsMuted() const = 0;
  virtual bool MusicMuted() const = 0;

  // The application lost (true) or regained (false) focus: everything pauses, then resumes
  // where it was.
  virtual void SetPaused(bool paused) = 0;
  virtual bool Paused() const = 0;
};

}  // namespace bw
