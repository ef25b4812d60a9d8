#pragma once
// One PNG of many boards side by side, each drawn with the brick art where the board builder
// puts its blocks on a phone, with the level number, its role and its pattern.

#include <filesystem>
#include <string>
#include <vector>

#include "game/level/LevelData.h"

namespace bw::campaign {

struct SheetTile {
  int Level = 0;
  LevelData Data;
  std::string Caption;  // under the number: the pattern, the role
  bool Boss = false;
};

struct SheetOptions {
  int Columns = 10;
  int TileWidth = 200;  // pixels
};

// False with *error set when the sheet cannot be drawn or written.
bool DrawContactSheet(const std::vector<SheetTile>& tiles, const SheetOptions& options,
                      const std::filesystem::path& png, std::string* error);

}  // namespace bw::campaign
