#pragma once
// Fills a table of function pointers from a library opened while the game runs (one that the
// first frame does not need). Made with the library's name, what a missing function means,
// and a lookup (const char* symbol -> void*, null when the library lacks it); called once a
// function with its slot and name; Complete() is false once one was missing (each is logged).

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
