/*
 * Looks up the SDL_mixer functions by name at run time and shares one table of pointers to them. A
 * table with a function missing is discarded whole, so callers test the pointer from Get for null
 * and not each field.
 */
#include "engine/audio/MixerLibrary.h"

#include <memory>

#include "engine/LibraryFunctions.h"

namespace bw {
namespace {

std::unique_ptr<MixerLibrary> Open() {
  LibraryFunctions find(LibraryFunctions::Sdl, {"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so"}, "Audio: SDL_mixer",
                        "playing silently", LogLevel::Info);
  if (!find.Opened()) return nullptr;
  auto lib = std::make_unique<MixerLibrary>();
  // The lookup goes by string, so each name must match its field. A new function needs a field in
  // the struct and a line here, ahead of the Complete check.
  find(lib->OpenAudioDevice, "Mix_OpenAudioDevice");
  find(lib->CloseAudio, "Mix_CloseAudio");
  find(lib->QuerySpec, "Mix_QuerySpec");
  find(lib->AllocateChannels, "Mix_AllocateChannels");
  find(lib->LoadWAV_RW, "Mix_LoadWAV_RW");
  find(lib->LoadMUS_RW, "Mix_LoadMUS_RW");
  find(lib->FreeChunk, "Mix_FreeChunk");
  find(lib->FreeMusic, "Mix_FreeMusic");
  find(lib->PlayChannel, "Mix_PlayChannel");
  find(lib->HaltChannel, "Mix_HaltChannel");
  find(lib->Volume, "Mix_Volume");
  find(lib->Pause, "Mix_Pause");
  find(lib->Resume, "Mix_Resume");
  find(lib->Playing, "Mix_Playing");
  find(lib->GetChunk, "Mix_GetChunk");
  find(lib->PlayMusic, "Mix_PlayMusic");
  find(lib->HaltMusic, "Mix_HaltMusic");
  find(lib->PauseMusic, "Mix_PauseMusic");
  find(lib->ResumeMusic, "Mix_ResumeMusic");
  find(lib->PlayingMusic, "Mix_PlayingMusic");
  find(lib->PausedMusic, "Mix_PausedMusic");
  find(lib->VolumeMusic, "Mix_VolumeMusic");
  if (!find.Complete()) return nullptr;
  return lib;
}

}  // namespace

const MixerLibrary* MixerLibrary::Get() {
  // The result is kept even when null, so a failed open is not tried again.
  static const std::unique_ptr<MixerLibrary> library = Open();
  return library.get();
}

}  // namespace bw
