#pragma once
// Pictures made at run time, under names that images can show like paths of data/ files:
// Put() hands back a name ("picture:offer1/3") that a UiImage takes as its Image, and the
// texture cache finds the pixels there instead of reading a file. Every Put makes a new name,
// so a name never changes what it shows and nothing drawn has to be told. Frame thread only.
//
// Resources owns the run's shelf (Resources::Pictures()).

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/PicturePixels.h"

namespace bw {

class PictureShelf final {
 public:
  static constexpr std::string_view Prefix = "picture:";

  static bool IsPictureName(std::string_view path) { return path.starts_with(Prefix); }

  // Keeps the picture and returns its new name, made from `stem` ("offer1").
  std::string Put(std::string_view stem, std::shared_ptr<const PicturePixels> picture);
  // The picture of a name; null for a name not on the shelf (or removed).
  std::shared_ptr<const PicturePixels> Find(std::string_view name) const;
  void Remove(std::string_view name);
  std::size_t Count() const { return _pictures.size(); }

 private:
  std::map<std::string, std::shared_ptr<const PicturePixels>, std::less<>> _pictures;
  unsigned _next = 1;
};

}  // namespace bw
