/*
 * Checks names against the catalog and records what would have been heard, without touching a
 * sound device.
 */
#include "engine/audio/SilentAudio.h"

#include "engine/Log.h"
#include "engine/audio/SoundCatalog.h"

namespace bw {

bool SilentAudio::KnownOrReported(std::string_view name, bool music) {
  const SoundCatalog::Entry* entry = SoundCatalog::Find(name);
  // An effect's name asked for as music, or the reverse, counts as unknown.
  if (entry && entry->Loops == music) return true;
  if (_reportedUnknown.emplace(name).second)
    Log::Warning("Audio: unknown {} '{}' (see SoundCatalog)", music ? "music" : "effect", name);
  return false;
}

void SilentAudio::PlayEffect(std::string_view name, float /*volume*/) {
  if (!KnownOrReported(name, false) || _effectsMuted || _paused) return;
  _played.emplace_back(name);
}

void SilentAudio::PlayMusic(std::string_view name) {
  if (!KnownOrReported(name, true)) return;
  // Kept even while muted or paused; MusicAudible weighs those.
  _music = name;
}

void SilentAudio::StopMusic() { _music.clear(); }

}  // namespace bw
