/*
 * Keeps one builder function per resource path and runs it when a view is asked for; the map can
 * be searched by string_view without making a temporary string.
 */
#include "game/popups/PopupTemplates.h"

#include "engine/Log.h"

namespace bw {

void PopupTemplates::Register(std::string path, Builder builder) { _builders[std::move(path)] = std::move(builder); }

bool PopupTemplates::Has(std::string_view path) const { return _builders.find(path) != _builders.end(); }

Popup* PopupTemplates::Build(std::string_view path, const PopupBuild& build) const {
  auto it = _builders.find(path);
  if (it == _builders.end()) {
    Log::Error("Popup view \"{}\" has no template", path);
    return nullptr;
  }
  return &it->second(build);
}

}  // namespace bw
