#pragma once
// A library opened while the game runs (one that the first frame does not need), and the table
// of its functions. Made with the way to open it (SDL's loader, or the system's for one that
// does not go through SDL), the file names to try in turn, the library's name for the log and
// what its absence means: the first file that opens is kept; when none does, that is one line
// at the level given and Opened() is false. Then called once a function with its slot and
// name; Complete() is false once one was missing (each is logged). The library is never
// closed: unloading one in use is never safe.

#include <initializer_list>
#include <string_view>

#include "engine/Log.h"

namespace bw {

class LibraryFunctions final {
 public:
  struct Loader {
    void* (*Open)(const char* file);                  // null when it cannot
    void* (*Find)(void* handle, const char* symbol);  // null when the library lacks it
    const char* (*Error)();                           // why the last Open failed
  };
  static const Loader Sdl;     // SDL_LoadObject and SDL_LoadFunction
  static const Loader System;  // dlopen (now, local) and dlsym

  LibraryFunctions(const Loader& loader, std::initializer_list<const char*> files, std::string_view library,
                   std::string_view consequence, LogLevel unopened = LogLevel::Error);

  bool Opened() const { return _handle != nullptr; }

  template <class Slot>
  void operator()(Slot& slot, const char* symbol) {
    slot = _handle ? reinterpret_cast<Slot>(_loader.Find(_handle, symbol)) : nullptr;
    if (slot) return;
    if (_handle) Log::Warning("{} has no {}; {}", _library, symbol, _consequence);
    _complete = false;
  }
  bool Complete() const { return _complete; }

 private:
  const Loader& _loader;
  std::string_view _library, _consequence;
  void* _handle = nullptr;
  bool _complete = true;
};

}  // namespace bw
