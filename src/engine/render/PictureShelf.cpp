/*
 * Stores shared pictures under generated names, numbered by one counter for all stems: "offer1"
 * then "offer2" give "picture:offer1/1" and "picture:offer2/2".
 */
#include "engine/render/PictureShelf.h"

namespace bw {

std::string PictureShelf::Put(std::string_view stem, std::shared_ptr<const PicturePixels> picture) {
  std::string name = std::string(Prefix) + std::string(stem) + "/" + std::to_string(_next++);
  _pictures[name] = std::move(picture);
  return name;
}

// The caller shares ownership, so a picture still in use outlives its Remove.
std::shared_ptr<const PicturePixels> PictureShelf::Find(std::string_view name) const {
  auto it = _pictures.find(name);
  return it == _pictures.end() ? nullptr : it->second;
}

void PictureShelf::Remove(std::string_view name) {
  if (auto it = _pictures.find(name); it != _pictures.end()) _pictures.erase(it);
}

}  // namespace bw
