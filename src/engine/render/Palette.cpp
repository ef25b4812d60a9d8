/*
 * Turns a JSON table of hex strings into two maps under the same names, one of float colours for
 * drawing and one of lower-case text. Load fills both together and skips entries it cannot parse,
 * so the maps hold the same keys. Lookups after that only read them.
 */
#include "engine/render/Palette.h"

#include <cctype>
#include <mutex>
#include <set>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace bw {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  // tolower is undefined for most negative values, so the char goes through unsigned char first.
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// An unknown name is a data slip that would repeat every frame: one line per name.
void WarnUnknownOnce(std::string_view name) {
  // Shared by all palettes for the whole run, so a name missing from two of them is still logged
  // once.
  static std::mutex mutex;
  static std::set<std::string, std::less<>> warned;
  std::lock_guard lock(mutex);
  if (warned.count(name)) return;
  warned.emplace(name);
  Log::Warning("Palette: no colour named '{}'; using the fallback", name);
}

}  // namespace

std::optional<Color> Palette::ParseHex(std::string_view hex) {
  if (hex.size() != 7 && hex.size() != 9) return std::nullopt;
  if (hex[0] != '#') return std::nullopt;
  float channels[4] = {1, 1, 1, 1};
  // Each step reads one pair of digits: seven characters give three channels and leave alpha at 1,
  // nine give four. In "#2f7fe0" the first pair is 2 * 16 + 15 = 47, so red is 47 / 255, about
  // 0.18.
  for (std::size_t i = 0; i * 2 + 1 < hex.size(); ++i) {
    const int hi = HexDigit(hex[1 + i * 2]);
    const int lo = HexDigit(hex[2 + i * 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return Color{channels[0], channels[1], channels[2], channels[3]};
}

Palette Palette::Load(const Resources& resources, std::string_view relPath) {
  Palette palette;
  std::string error;
  auto json = resources.ReadJson(relPath, &error);
  if (!json) {
    Log::Error("Palette: {}; colours fall back to white", error);
    return palette;
  }
  auto colors = json->find("colors");
  if (colors == json->end() || !colors->is_object()) {
    Log::Error("Palette: {} has no \"colors\" object; colours fall back to white", relPath);
    return palette;
  }
  for (auto it = colors->begin(); it != colors->end(); ++it) {
    // The type check comes first because get<std::string>() throws on a value that is not a
    // string.
    std::optional<Color> c = it.value().is_string() ? ParseHex(it.value().get<std::string>()) : std::nullopt;
    if (!c) {
      Log::Warning("Palette: {}: colour '{}' is not \"#RRGGBB\"; skipped", relPath, it.key());
      continue;
    }
    palette._hex[it.key()] = Lower(it.value().get<std::string>());
    palette._colors[it.key()] = *c;
  }
  return palette;
}

std::optional<Color> Palette::Find(std::string_view name) const {
  auto it = _colors.find(name);
  if (it == _colors.end()) return std::nullopt;
  return it->second;
}

Color Palette::Get(std::string_view name, Color fallback) const {
  if (auto c = Find(name)) return *c;
  WarnUnknownOnce(name);
  return fallback;
}

std::string Palette::Hex(std::string_view name) const {
  auto it = _hex.find(name);
  return it == _hex.end() ? std::string() : it->second;
}

}  // namespace bw
