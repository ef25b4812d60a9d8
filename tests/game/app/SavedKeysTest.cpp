#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "game/app/SavedKeys.h"

namespace bw {
namespace {

TEST(SavedKeys, StoredNamesFindTheirEntry) {
  struct Case {
    const char* Key;
    const char* Pattern;  // "" = outside the index
  };
  const Case cases[] = {
      {"Gold", "Gold"},
      {"12", "<level>"},                    // level 12's result
      {"TargetLevel12", "TargetLevel<n>"},  // its move limit
      {"Paddle", "Paddle"},                 // the booster count
      {"Paddle3", "Paddle<n>"},             // owning paddle set 3: a different key
      {"offer3", "offer<n>"},
      {"bundle2", "bundle2"},
      {"SoundOn", "SoundOn"},
      {"012", ""},  // leading zero
      {"TargetLevel", ""},
      {"TargetLevel07", ""},
      {"gold", ""},  // names are case-sensitive
      {"UDID", ""},  // protected: never under its own name in the plain store
      {"Paddle3x", ""},
      {"Purchase.SBX.000001-3f9a2c7e", "Purchase.<order id>"},  // a store order in the ledger
      {"Purchase.", ""},
      {"Purchase.a b", ""},  // order ids never hold spaces or quotes
  };
  for (const Case& c : cases) {
    const SavedKey* found = SavedKey::Find(c.Key);
    EXPECT_EQ(found ? found->Pattern() : std::string(), c.Pattern) << c.Key;
  }
}

TEST(SavedKeys, TheDocumentIsGeneratedFromTheIndex) {
  const std::string path = (std::filesystem::path(BRICKWORK_SOURCE_DATA_DIR) / "../docs/saved-data.md").string();
  const std::string expected = SavedKey::Markdown();
  if (std::getenv("BW_WRITE_SAVED_DATA_DOC")) std::ofstream(path, std::ios::binary) << expected;
  std::ifstream in(path, std::ios::binary);
  const std::string actual((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(actual, expected) << "docs/saved-data.md is out of date; see its first lines to regenerate it";
}

}  // namespace
}  // namespace bw
