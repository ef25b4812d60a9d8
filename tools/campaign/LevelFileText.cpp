/*
 * Writes the JSON by hand so that each board row stays on a line of its own.
 */
#include "LevelFileText.h"

#include <fmt/format.h>

namespace bw::campaign {

std::string LevelFileText(const LevelData& level) {
  std::string out = "{\n";
  out += fmt::format("  \"Rows\": {}, \"Cols\": {}, \"Moves\": {},\n", level.Rows, level.Cols, level.Moves);
  out += fmt::format("  \"Target1\": {}, \"Target2\": {}, \"Target3\": {},\n", level.Target1, level.Target2,
                     level.Target3);
  out += fmt::format("  \"IsZigZag\": {},\n", level.IsZigZag ? "true" : "false");
  out += "  \"Board\": [\n";
  for (int r = 0; r < level.Rows; ++r) {
    out += "    ";
    for (int c = 0; c < level.Cols; ++c) {
      out += fmt::format("{:3}", level.Cell(r, c));
      // The very last cell gets no comma, since JSON allows none before the closing bracket: a 2
      // by 3 board has five.
      if (r + 1 < level.Rows || c + 1 < level.Cols) out += ",";
    }
    out += "\n";
  }
  out += "  ]\n}\n";
  return out;
}

}  // namespace bw::campaign
