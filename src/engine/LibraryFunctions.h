#pragma once
// Fills a table of function pointers from a library opened while the game runs (one that the
// first frame does not need):
//
//   LibraryFunctions find("Audio: SDL_mixer", "playing silently", [&](const char* s) { return SDL_LoadFunction(h, s);
//   }); find(table.PlayMusic, "Mix_PlayMusic"); if (!find.Complete()) ...   // each missing function was logged once,
//   with what follows
//
// Lookup: const char* symbol -> void* (null when the library lacks it).

#include <string_view>
#include <utility>

#include "engine/Log.h"

namespace bw {

template <class Lookup>
class LibraryFunctions final {
 public:
  LibraryFunctions(std::string_view library, std::string_view consequence, Lookup lookup)
      : _library(library), _consequence(consequence), _lookup(std::move(lookup)) {}

  template <class Slot>
  void operator()(Slot& slot, const char* symbol) {
    slot = reinterpret_cast<Slot>(_lookup(symbol));
    if (slot) return;
    Log::Warning("{} has no {}; {}", _library, symbol, _consequence);
    _complete = false;
  }
  bool Complete() const { return _complete; }

 private:
  std::string_view _library, _consequence;
  Lookup _lookup;
  bool _complete = true;
};

}  // namespace bw
