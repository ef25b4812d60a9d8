#pragma once
// Small boards for level tests: `cols` cells a row, row-major codes, a move limit.

#include <utility>
#include <vector>

#include "game/level/LevelData.h"

namespace bw::test {

inline LevelData Board(int cols, std::vector<int> cells, int moves = 30) {
  LevelData d;
  d.Rows = static_cast<int>(cells.size()) / cols;
  d.Cols = cols;
  d.Moves = moves;
  d.Board = std::move(cells);
  return d;
}

}  // namespace bw::test
