/*
 * Plays effects and music through SDL_mixer. Create opens the library, the SDL audio subsystem and
 * the device in that order, then loads the catalog's sounds; the destructor frees the sounds
 * before it closes the device. An effect goes straight to a free channel or is dropped. Music is
 * held as state instead: the wanted name, the mute and the pause are stored, and ApplyMusicState
 * brings the mixer in line with them.
 */
#include "engine/audio/SdlAudio.h"

#include <SDL.h>

#include <algorithm>
#include <cassert>
#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/audio/MixerLibrary.h"
#include "engine/audio/SilentAudio.h"
#include "engine/audio/SoundCatalog.h"

namespace bw {
namespace {

constexpr int Rate = 44100;
constexpr int BufferFrames = 1024;  // about 23 ms: a hit is heard within a frame or two
// Every sound is mono (nothing is panned), so the mix is too: decoded effects then keep the
// files' own format instead of twice their size in stereo. SDL spreads the mix to the
// speakers.
constexpr int OutChannels = 1;

bool g_deviceOpen = false;

// Only while an SdlAudio exists: it opened the library.
const MixerLibrary& Mixer() { return *MixerLibrary::Get(); }

}  // namespace

void SdlAudio::ChunkFree::operator()(Mix_Chunk* chunk) const { Mixer().FreeChunk(chunk); }
void SdlAudio::MusicFree::operator()(_Mix_Music* music) const { Mixer().FreeMusic(music); }

std::unique_ptr<IAudio> SdlAudio::Create(const Resources& resources) {
  assert(!g_deviceOpen && "SdlAudio::Create: there is one sound device; destroy the previous SdlAudio first");
  if (!MixerLibrary::Get()) return std::make_unique<SilentAudio>();  // logged there
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Info("Audio: no sound device ({}); playing silently", SDL_GetError());
    return std::make_unique<SilentAudio>();
  }
  // The device may change the rate and the channel count but not the sample format, so the real
  // values are queried again for the log line below.
  if (Mixer().OpenAudioDevice(Rate, AUDIO_S16SYS, OutChannels, BufferFrames, nullptr,
                              SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
    Log::Info("Audio: the sound device did not open ({}); playing silently", SDL_GetError());
    // Balances the SDL_InitSubSystem above, since no SdlAudio will exist whose destructor could do
    // it.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return std::make_unique<SilentAudio>();
  }
  g_deviceOpen = true;
  Mixer().AllocateChannels(Channels);
  // 0.4 of MIX_MAX_VOLUME (128) is 51.2, cut to 51.
  Mixer().VolumeMusic(static_cast<int>(MusicLevel * MIX_MAX_VOLUME));

  std::unique_ptr<SdlAudio> audio(new SdlAudio());
  audio->Load(resources);
  int rate = 0, channels = 0;
  Uint16 format = 0;
  Mixer().QuerySpec(&rate, &format, &channels);
  const char* driver = SDL_GetCurrentAudioDriver();
  Log::Info("Audio: {} ({} Hz, {} channels out), {} of {} sounds loaded", driver ? driver : "?", rate, channels,
            audio->LoadedEffects() + static_cast<int>(audio->_tracks.size()), SoundCatalog::All().size());
  return audio;
}

void SdlAudio::Load(const Resources& resources) {
  for (const SoundCatalog::Entry& entry : SoundCatalog::All()) {
    const std::string path = SoundCatalog::RelativePath(entry.Name);
    if (entry.Loops) {
      // Music streams from its file as it plays rather than from a copy of it in memory.
      const std::filesystem::path file = resources.Root() / path;
      std::error_code ec;
      if (!std::filesystem::is_regular_file(file, ec)) {
        Log::Warning("Audio: {}: not found (run brickwork_synth to make the sounds)", path);
        continue;
      }
      Track track{entry.Name, nullptr};
      SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb");
      // The 1 hands the stream to the mixer, which reads from it while the music plays and closes
      // it when the music is freed.
      track.Music.reset(rw ? Mixer().LoadMUS_RW(rw, 1) : nullptr);
      if (!track.Music) {
        Log::Warning("Audio: {}: {}", path, rw ? SDL_GetError() : SDL_GetError());
        continue;
      }
      _tracks.push_back(std::move(track));
      continue;
    }
    std::string error;
    std::optional<std::string> bytes = resources.ReadText(path, &error);
    if (!bytes) {
      Log::Warning("Audio: {} (run brickwork_synth to make the sounds)", error);
      continue;
    }
    Effect effect{entry.Name, nullptr};
    // Decoding converts to the device's format, so the device must already be open. The chunk
    // holds its own samples, so the file's bytes can go at the end of this pass.
    effect.Chunk.reset(Mixer().LoadWAV_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1));
    if (!effect.Chunk) Log::Warning("Audio: {}: {}", path, SDL_GetError());
    _effects.push_back(std::move(effect));
  }
}

SdlAudio::~SdlAudio() {
  Mixer().HaltChannel(-1);
  Mixer().HaltMusic();
  // Chunks and music must be freed while the mixer is open; left to the members' own destruction,
  // they would go after CloseAudio.
  _effects.clear();
  _tracks.clear();
  Mixer().CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_deviceOpen = false;
}

const SdlAudio::Effect* SdlAudio::FindEffect(std::string_view name) const {
  auto it = std::find_if(_effects.begin(), _effects.end(), [&](const Effect& e) { return e.Name == name; });
  return it == _effects.end() ? nullptr : &*it;
}

SdlAudio::Effect* SdlAudio::FindEffect(std::string_view name) {
  // as_const picks the const overload; without it this would call itself forever.
  return const_cast<Effect*>(std::as_const(*this).FindEffect(name));
}

const SdlAudio::Track* SdlAudio::FindTrack(std::string_view name) const {
  auto it = std::find_if(_tracks.begin(), _tracks.end(), [&](const Track& t) { return t.Name == name; });
  return it == _tracks.end() ? nullptr : &*it;
}

bool SdlAudio::ReportUnknown(std::string_view name, bool music) {
  // Effects and music share this set, so a name reported as one is not logged again as the other.
  if (!_reportedUnknown.emplace(name).second) return false;
  Log::Warning("Audio: unknown {} '{}' (see SoundCatalog)", music ? "music" : "effect", name);
  return true;
}

void SdlAudio::PlayEffect(std::string_view name, float volume) {
  const SoundCatalog::Entry* entry = SoundCatalog::Find(name);
  // The name is checked before the mute and the pause, so a wrong one is logged even when nothing
  // would be heard.
  if (!entry || entry->Loops) {
    ReportUnknown(name, false);
    return;
  }
  if (_effectsMuted || _paused) return;
  Effect* effect = FindEffect(name);
  if (!effect || !effect->Chunk) return;  // its file did not load; that was logged
  const std::uint64_t now = SDL_GetTicks64();
  // After a start at 1000 ms, a request at 1034 is dropped and one at 1035 may play. Started is
  // needed because a LastStartMs of 0 would otherwise look like a start at tick 0.
  if (effect->Started && now - effect->LastStartMs < SameEffectGapMs) return;
  if (PlayingEffects(name) >= MaxSameEffect) return;
  const int channel = Mixer().PlayChannel(-1, effect->Chunk.get(), 0);
  if (channel < 0) return;  // every channel busy: this one is lost in the din anyway
  effect->Started = true;
  effect->LastStartMs = now;
  const float level = EffectsLevel * std::clamp(volume, 0.0f, 1.0f);
  // A channel keeps its volume from the sound before, so it is set on every start. At volume 1,
  // 0.45 * 128 + 0.5 is 58.1, giving 58; at 0.5 it gives 29.
  Mixer().Volume(channel, static_cast<int>(level * MIX_MAX_VOLUME + 0.5f));
}

void SdlAudio::PlayMusic(std::string_view name) {
  const SoundCatalog::Entry* entry = SoundCatalog::Find(name);
  if (!entry || !entry->Loops) {
    ReportUnknown(name, true);
    return;
  }
  if (name == _music) return;
  Mixer().HaltMusic();
  _music = name;
  // Makes ApplyMusicState start the new track from its beginning, now or when the mute and the
  // pause are both lifted.
  _musicStarted = false;
  ApplyMusicState();
}

void SdlAudio::StopMusic() {
  Mixer().HaltMusic();
  _music.clear();
  _musicStarted = false;
}

void SdlAudio::SetEffectsMuted(bool muted) {
  _effectsMuted = muted;
  // Halted effects are gone for good: unmuting does not bring them back.
  if (muted) Mixer().HaltChannel(-1);
}

void SdlAudio::SetMusicMuted(bool muted) {
  _musicMuted = muted;
  ApplyMusicState();
}

void SdlAudio::SetPaused(bool paused) {
  _paused = paused;
  if (paused)
    Mixer().Pause(-1);
  else
    Mixer().Resume(-1);
  // Channel pausing does not touch the music, which has its own pause and may have to stay silent
  // because it is muted.
  ApplyMusicState();
}

// Called after each change to the track, the mute or the pause. Music sounds only when neither is
// set, so regaining focus while muted keeps it paused. A track already started resumes where it
// was.
void SdlAudio::ApplyMusicState() {
  const Track* track = _music.empty() ? nullptr : FindTrack(_music);
  if (!track) return;  // nothing asked for, or its file did not load
  if (!_musicMuted && !_paused) {
    if (!_musicStarted) {
      if (Mixer().PlayMusic(track->Music.get(), -1) != 0) Log::Warning("Audio: music '{}': {}", _music, SDL_GetError());
      _musicStarted = true;
    } else {
      Mixer().ResumeMusic();
    }
  } else if (_musicStarted) {
    Mixer().PauseMusic();
  }
}

int SdlAudio::PlayingEffects() const { return Mixer().Playing(-1); }

int SdlAudio::PlayingEffects(std::string_view name) const {
  const Effect* effect = FindEffect(name);
  if (!effect || !effect->Chunk) return 0;
  int count = 0;
  for (int channel = 0; channel < Channels; ++channel)
    if (Mixer().Playing(channel) && Mixer().GetChunk(channel) == effect->Chunk.get()) ++count;
  return count;
}

int SdlAudio::LoadedEffects() const {
  return static_cast<int>(
      std::count_if(_effects.begin(), _effects.end(), [](const Effect& e) { return e.Chunk != nullptr; }));
}

// SDL_mixer counts paused music as playing, hence the second test.
bool SdlAudio::MusicPlaying() const { return Mixer().PlayingMusic() && !Mixer().PausedMusic(); }

}  // namespace bw
