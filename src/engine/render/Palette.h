#pragma once
// The game's named colours (data/art/palette.json): the same values every SVG uses, so code
// that draws plain shapes (particles, overlays, text) matches the art.
//
//   Palette palette = Palette::Load(resources);
//   Color blue = palette.Get("brick_blue");

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Math.h"

namespace bw {

class Resources;

class Palette final {
 public:
  static constexpr std::string_view DefaultPath = "art/palette.json";

  // A missing or malformed file is logged and gives an empty palette (every Get falls back).
  static Palette Load(const Resources& resources, std::string_view relPath = DefaultPath);
  // "#RRGGBB" or "#RRGGBBAA" (case does not matter); nullopt for anything else.
  static std::optional<Color> ParseHex(std::string_view hex);

  std::optional<Color> Find(std::string_view name) const;
  // The named colour; an unknown name is logged once and gives `fallback`.
  Color Get(std::string_view name, Color fallback = Color{1, 1, 1, 1}) const;
  // The colour as written in the file ("#2f7fe0", lower case), or "" when unknown.
  std::string Hex(std::string_view name) const;
  const std::map<std::string, std::string, std::less<>>& Entries() const { return _hex; }  // name -> "#rrggbb"
  bool Empty() const { return _hex.empty(); }

 private:
  std::map<std::string, std::string, std::less<>> _hex;
  std::map<std::string, Color, std::less<>> _colors;
};

}  // namespace bw
