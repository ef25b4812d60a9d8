/*
 * Checks that a window placement written to a folder is read back field by field, and that a file
 * which cannot be used gives no placement at all. Each test, and each damaged-file case, gets its
 * own temporary folder, so a load sees just what that case put there. The first test goes through
 * Save and Load, while the second writes the raw text itself to reach contents that Save would not
 * be asked for.
 */
#include <gtest/gtest.h>

#include "StoreTestFolder.h"
#include "platform/WindowPlacement.h"

namespace bw {
namespace {

using storetest::StoreTestFolder;
using storetest::WriteBytes;

TEST(WindowPlacementTest, ASavedPlacementComesBackAsItWas) {
  StoreTestFolder folder;
  EXPECT_EQ(WindowPlacement::Load(folder.Path()), std::nullopt) << "a first run has none";
  const WindowPlacement saved{
      .X = -40, .Y = 120, .Width = 600, .Height = 1066, .HasPosition = true, .Fullscreen = true};
  ASSERT_TRUE(saved.Save(folder.Path()));
  const auto loaded = WindowPlacement::Load(folder.Path());
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->X, -40);  // a window partly off the left edge is still a window
  EXPECT_EQ(loaded->Y, 120);
  EXPECT_EQ(loaded->Width, 600);
  EXPECT_EQ(loaded->Height, 1066);
  EXPECT_TRUE(loaded->HasPosition);
  EXPECT_TRUE(loaded->Fullscreen);
  // Once Save has succeeded, no file of this name may be left beside the real one.
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "window.json.new"));
}

TEST(WindowPlacementTest, DamagedOrAbsurdFilesAreIgnored) {
  const struct {
    const char* Name;
    const char* Text;
    bool Usable;
    bool HasPosition;
  } cases[] = {
      {"not JSON", "{\"width\": 540,", false, false},
      {"no height", R"({"width":540})", false, false},
      {"a text width", R"({"width":"540","height":960})", false, false},
      {"too small", R"({"width":20,"height":960})", false, false},
      {"too large", R"({"width":540,"height":99999999})", false, false},
      {"no position: the desktop places it", R"({"width":540,"height":960})", true, false},
      {"a position far off every desktop", R"({"width":540,"height":960,"x":9000000000,"y":0})", true, false},
      {"an array", "[540, 960]", false, false},
  };
  for (const auto& c : cases) {
    StoreTestFolder folder;
    WriteBytes(folder.Path() / WindowPlacement::FileName, c.Text);
    const auto loaded = WindowPlacement::Load(folder.Path());
    EXPECT_EQ(loaded.has_value(), c.Usable) << c.Name;
    // HasPosition counts only for usable rows. The x of 9000000000 is beyond a 32-bit int (at most
    // 2147483647): the position is dropped but the size is kept.
    if (loaded) {
      EXPECT_EQ(loaded->HasPosition, c.HasPosition) << c.Name;
    }
  }
}

}  // namespace
}  // namespace bw
