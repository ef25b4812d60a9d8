// Level files: the reader (JSON, the record's checks), then, for every file it accepts of up to
// 512 cells, the board built in a level scene and its first frames played.

#include <optional>
#include <string>

#include "FuzzTarget.h"
#include "engine/JsonText.h"
#include "game/level/LevelData.h"
#include "game/level/LevelHarness.h"

namespace {
constexpr int MaxBuiltCells = 512;  // larger boards are read, not built: each input must stay quick
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  bw::fuzz::Quiet();
  std::string why;
  const std::optional<nlohmann::json> json = bw::ParseJson(bw::fuzz::Text(data, size), &why);
  if (!json) return 0;
  std::optional<bw::LevelData> level = bw::LevelData::FromJson(*json, "fuzz.json", &why);
  if (!level || level->Rows * level->Cols > MaxBuiltCells) return 0;
  static bw::LevelHarness* harness = new bw::LevelHarness();  // one engine for the whole run
  if (harness->Load(std::move(*level), 0)) {
    for (int i = 0; i < 3; ++i) harness->Frame();
  }
  return 0;
}
