#pragma once
// Audio through the sound device (SDL_mixer). Every sound in SoundCatalog is loaded once from
// data/sounds/ when it is created; effects mix on 24 channels so many can overlap, each
// below full scale so a burst of them does not clip.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/IAudio.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace bw {

class Resources;

class SdlAudio final : public IAudio {
 public:
  static constexpr int Channels = 24;
  // Copies of one effect started together only add up to a louder, phasey version of it: at
  // most this many ring at once, each started at least SameEffectGapMs (real time) after the last.
  static constexpr int MaxSameEffect = 3;
  static constexpr unsigned SameEffectGapMs = 35;
  // Channel level of an effect at volume 1, and of the music (full scale = 1). The sounds peak
  // at -3..-10 dBFS, so a burst of different effects over the music stays below clipping.
  static constexpr float EffectsLevel = 0.45f;
  static constexpr float MusicLevel = 0.4f;

  // Opens the default sound device (SDL_AUDIODRIVER chooses the driver; "dummy" opens one
  // without hardware) and loads the sounds. When no device opens it logs one line and returns
  // a SilentAudio instead, so the game always has audio. One SdlAudio at a time.
  static std::unique_ptr<IAudio> Create(const Resources& resources);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  void PlayEffect(std::string_view name, float volume = 1.0f) override;
  void PlayMusic(std::string_view name) override;
  void StopMusic() override;
  void SetEffectsMuted(bool muted) override;
  void SetMusicMuted(bool muted) override;
  bool EffectsMuted() const override { return _effectsMuted; }
  bool MusicMuted() const override { return _musicMuted; }
  void SetPaused(bool paused) override;
  bool Paused() const override { return _paused; }

  // What the device is doing right now (for tests and the debug overlay).
  int PlayingEffects() const;  // channels sounding or paused mid-sound
  int PlayingEffects(std::string_view name) const;
  int LoadedEffects() const;  // effects whose file loaded
  bool MusicPlaying() const;  // the track is streaming and not paused

 private:
  struct ChunkFree {
    void operator()(Mix_Chunk* chunk) const;
  };
  struct MusicFree {
    void operator()(_Mix_Music* music) const;
  };
  struct Effect {
    std::string_view Name;
    std::unique_ptr<Mix_Chunk, ChunkFree> Chunk;  // null when its file failed to load
    std::uint64_t LastStartMs = 0;                // SDL ticks when it last started
    bool Started = false;
  };
  struct Track {
    std::string_view Name;
    std::unique_ptr<_Mix_Music, MusicFree> Music;
  };

  SdlAudio() = default;
  void Load(const Resources& resources);
  const Effect* FindEffect(std::string_view name) const;
  Effect* FindEffect(std::string_view name);
  const Track* FindTrack(std::string_view name) const;
  bool ReportUnknown(std::string_view name, bool music);  // true the first time for a name
  void ApplyMusicState();

  std::vector<Effect> _effects;
  std::vector<Track> _tracks;
  std::set<std::string, std::less<>> _reportedUnknown;
  std::string _music;          // the track asked for, "" none
  bool _musicStarted = false;  // _music has been started since it was asked for
  bool _effectsMuted = false;
  bool _musicMuted = false;
  bool _paused = false;
};

}  // namespace bw
