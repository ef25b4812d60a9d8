#pragma once
// The long session (tests/scenarios/long_session.script) and the checks of a save it leaves:
// every stored row belongs to the index of saved keys, with the right type and text form.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/app/SavedKeys.h"
#include "platform/DateTimeText.h"
#include "platform/KeyValueEntry.h"
#include "platform/ProtectedStore.h"
#include "platform/SqliteKeyValueStore.h"

namespace bw::test {

// What the player holds when the session starts, as the new-player gifts would leave it: gold
// for the purchases and paid continues, and the boosters the session uses from the inventory.
inline const std::map<std::string, int> LongSessionStart = {{"Gold", 3000}, {"Paddle", 1}, {"Aim", 1}, {"Rocket", 1}};

inline std::filesystem::path LongSessionScriptPath() {
  return std::filesystem::path(BRICKWORK_SOURCE_DATA_DIR) / ".." / "tests" / "scenarios" / "long_session.script";
}

inline std::string LongSessionScript() {
  std::ifstream in(LongSessionScriptPath(), std::ios::binary);
  EXPECT_TRUE(in) << "cannot read " << LongSessionScriptPath();
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Saves the starting holdings in a new save folder.
inline void SaveLongSessionStart(const std::filesystem::path& folder) {
  auto opened = SqliteKeyValueStore::Open(folder);
  for (const auto& [key, value] : LongSessionStart) opened.Store->SetInt(key, value);
}

inline const char* TypeName(KeyValueEntry::ValueType type) {
  switch (type) {
    case KeyValueEntry::ValueType::Int:
      return "int";
    case KeyValueEntry::ValueType::Text:
      return "text";
    case KeyValueEntry::ValueType::Float:
      return "float";
  }
  return "?";
}

// Every row is a key of the index with the index's type; date-time texts parse, JSON texts
// parse; protected rows are no more than the index's protected keys.
inline void ExpectEveryRowInTheIndex(const std::vector<KeyValueEntry>& entries) {
  size_t protectedKeys = 0;
  for (const SavedKey& k : SavedKey::All())
    if (k.Where == SavedKey::Store::Protected) ++protectedKeys;
  size_t protectedRows = 0;
  for (const KeyValueEntry& row : entries) {
    if (row.Key.starts_with(ProtectedStore::KeyPrefix)) {
      ++protectedRows;
      EXPECT_EQ(row.Type, KeyValueEntry::ValueType::Text) << row.Key << ": protected values are sealed texts";
      continue;
    }
    const SavedKey* key = SavedKey::Find(row.Key);
    if (!key) {
      ADD_FAILURE() << "'" << row.Key << "' (" << TypeName(row.Type) << ") is not in the index of saved keys";
      continue;
    }
    EXPECT_EQ(TypeName(row.Type), std::string(TypeName(key->Type))) << row.Key;
    if (row.Type != KeyValueEntry::ValueType::Text) continue;
    if (key->TextForm == SavedKey::Form::DateTime) {
      EXPECT_TRUE(DateTimeText::Parse(row.TextValue)) << row.Key << " = '" << row.TextValue << "' is not a date-time";
    }
    if (key->TextForm == SavedKey::Form::Json) {
      EXPECT_TRUE(nlohmann::json::accept(row.TextValue)) << row.Key << " = '" << row.TextValue << "' is not JSON";
    }
  }
  EXPECT_LE(protectedRows, protectedKeys) << "more protected rows than protected keys in the index";
}

}  // namespace bw::test
