#pragma once
// A level as the text of its file, in the layout of the shipped files: the numbers on three
// lines, then the board one row per line, every cell three characters wide.

#include <string>

#include "game/level/LevelData.h"

namespace bw::campaign {

std::string LevelFileText(const LevelData& level);

}  // namespace bw::campaign
