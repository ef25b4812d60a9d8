/*
 * Turns a colour name or a run of hex digits into a Color. Both routes first build one 32-bit
 * number with red in the top byte and alpha in the lowest, which FromRgba then splits into
 * channels from 0 to 1.
 */
#include "engine/HtmlColor.h"

#include <array>
#include <cctype>
#include <string>

namespace bw {

namespace {

struct Named {
  std::string_view Name;
  unsigned Rgba;
};

// Names must be in lower case, because the lookup lowers only the input.
constexpr std::array<Named, 22> Names = {{
    {"black", 0x000000ff},   {"white", 0xffffffff},       {"red", 0xff0000ff},    {"green", 0x008000ff},
    {"blue", 0x0000ffff},    {"yellow", 0xffff00ff},      {"cyan", 0x00ffffff},   {"aqua", 0x00ffffff},
    {"magenta", 0xff00ffff}, {"fuchsia", 0xff00ffff},     {"grey", 0x808080ff},   {"gray", 0x808080ff},
    {"silver", 0xc0c0c0ff},  {"maroon", 0x800000ff},      {"olive", 0x808000ff},  {"lime", 0x00ff00ff},
    {"navy", 0x000080ff},    {"teal", 0x008080ff},        {"purple", 0x800080ff}, {"orange", 0xffa500ff},
    {"brown", 0xa52a2aff},   {"transparent", 0x00000000},
}};

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// 0xffa500ff gives red 1, green 165 / 255 = 0.647, blue 0 and alpha 1.
Color FromRgba(unsigned v) {
  return {static_cast<float>((v >> 24) & 0xff) / 255.0f, static_cast<float>((v >> 16) & 0xff) / 255.0f,
          static_cast<float>((v >> 8) & 0xff) / 255.0f, static_cast<float>(v & 0xff) / 255.0f};
}

}  // namespace

std::optional<Color> ParseHtmlColor(std::string_view text) {
  if (text.empty()) return std::nullopt;
  if (text.front() != '#') {
    // Longer than any name in the table, so such text is refused before it is copied.
    if (text.size() > 16) return std::nullopt;
    std::string lower(text);
    // std::tolower is undefined for negative values, which a plain char above 0x7f may have.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const Named& n : Names)
      if (n.Name == lower) return FromRgba(n.Rgba);
    return std::nullopt;
  }
  const std::string_view digits = text.substr(1);
  if (digits.size() != 3 && digits.size() != 4 && digits.size() != 6 && digits.size() != 8) return std::nullopt;
  // Checked before any packing, since Hex's -1 would turn into set bits in v.
  for (char c : digits)
    if (Hex(c) < 0) return std::nullopt;
  unsigned v = 0;
  if (digits.size() <= 4) {  // one digit a channel, doubled: "#f80" = "#ff8800"
    // Times 17 repeats the digit: 8 * 17 = 136 = 0x88.
    for (char c : digits) v = (v << 8) | static_cast<unsigned>(Hex(c) * 17);
    if (digits.size() == 3) v = (v << 8) | 0xff;
  } else {
    for (char c : digits) v = (v << 4) | static_cast<unsigned>(Hex(c));
    // Without alpha digits the colour is opaque.
    if (digits.size() == 6) v = (v << 8) | 0xff;
  }
  return FromRgba(v);
}

}  // namespace bw
