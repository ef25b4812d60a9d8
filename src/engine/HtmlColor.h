#pragma once
// Colours written the way web pages write them, as data files and remote texts carry them:
// "#RGB", "#RRGGBB", "#RGBA", "#RRGGBBAA" (hex digits in either case) or one of the common
// colour names ("red", "white", "orange", ...). Anything else is no colour.

#include <optional>
#include <string_view>

#include "engine/Math.h"

namespace bw {

std::optional<Color> ParseHtmlColor(std::string_view text);

}  // namespace bw
