/*
 * Tries the file names in order with the chosen loader and keeps the first handle for the slot
 * lookups that follow.
 */
#include "engine/LibraryFunctions.h"

#include <dlfcn.h>

#include <SDL.h>

namespace bw {

const LibraryFunctions::Loader LibraryFunctions::Sdl{
    [](const char* file) { return SDL_LoadObject(file); },
    [](void* handle, const char* symbol) { return SDL_LoadFunction(handle, symbol); }, [] { return SDL_GetError(); }};

const LibraryFunctions::Loader LibraryFunctions::System{
    [](const char* file) { return dlopen(file, RTLD_NOW | RTLD_LOCAL); },
    [](void* handle, const char* symbol) { return dlsym(handle, symbol); },
    []() -> const char* {
      // Reading dlerror also clears it, so the result is kept; it is null when no error is
      // pending.
      const char* why = dlerror();
      return why ? why : "no reason given";
    }};

LibraryFunctions::LibraryFunctions(const Loader& loader, std::initializer_list<const char*> files,
                                   std::string_view library, std::string_view consequence, LogLevel unopened)
    : _loader(loader), _library(library), _consequence(consequence) {
  for (const char* file : files)
    if ((_handle = _loader.Open(file))) return;
  // Write does not filter by level, so the check is made here, before the text is formatted.
  if (unopened >= Log::MinLevel())
    Log::Write(unopened, fmt::format("{} cannot be opened ({}); {}", _library, _loader.Error(), _consequence));
  _complete = false;
}

}  // namespace bw
